#include "support/plantedkill.h"

#include <QRandomGenerator>

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The filter that hands the tracer each call beginning a moment: those that change a folder or sync a
// file, and an open that may make a file.
sock_filter statement(unsigned short code, unsigned value)
{
    sock_filter s{};
    s.code = code;
    s.k = value;
    return s;
}

sock_filter jump(unsigned short code, unsigned value, unsigned char onTrue, unsigned char onFalse)
{
    sock_filter s = statement(code, value);
    s.jt = onTrue;
    s.jf = onFalse;
    return s;
}

std::vector<sock_filter> momentFilter()
{
    const auto load = [](std::size_t offset) { return statement(BPF_LD | BPF_W | BPF_ABS, static_cast<unsigned>(offset)); };
    const sock_filter trace = statement(BPF_RET | BPF_K, SECCOMP_RET_TRACE);
    const sock_filter allow = statement(BPF_RET | BPF_K, SECCOMP_RET_ALLOW);
    std::vector<sock_filter> filter{load(offsetof(seccomp_data, arch)), jump(BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0), allow};
    const long always[] = {SYS_rename, SYS_renameat, SYS_renameat2, SYS_unlink, SYS_unlinkat, SYS_mkdir,   SYS_mkdirat,
                           SYS_rmdir,  SYS_link,     SYS_linkat,    SYS_symlink, SYS_symlinkat, SYS_fsync, SYS_fdatasync, SYS_creat};
    for (const long call : always) {
        filter.push_back(load(offsetof(seccomp_data, nr)));
        filter.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 1));
        filter.push_back(trace);
    }
    // open's flags are its second argument, openat's its third.
    const std::pair<long, std::size_t> opens[] = {{SYS_open, offsetof(seccomp_data, args[1])}, {SYS_openat, offsetof(seccomp_data, args[2])}};
    for (const auto& [call, flags] : opens) {
        filter.push_back(load(offsetof(seccomp_data, nr)));
        filter.push_back(jump(BPF_JMP | BPF_JEQ | BPF_K, static_cast<unsigned>(call), 0, 3));
        filter.push_back(load(flags));
        filter.push_back(jump(BPF_JMP | BPF_JSET | BPF_K, O_CREAT, 0, 1));
        filter.push_back(trace);
    }
    filter.push_back(allow);
    return filter;
}

} // namespace

int RunKilledAtMoment(const std::function<void()>& work, int n)
{
    const std::vector<sock_filter> filter = momentFilter();
    const sock_fprog program{static_cast<unsigned short>(filter.size()), const_cast<sock_filter*>(filter.data())};
    // Names of temporaries come from a source the child must not open anew.
    (void)QRandomGenerator::global()->generate64();
    const pid_t child = ::fork();
    if (child < 0)
        return -1;
    if (child == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0)
            ::_exit(2);
        // Until the tracer has taken it.
        ::raise(SIGSTOP);
        if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
            ::_exit(2);
        work();
        ::_exit(0);
    }
    const auto wait = [child](int* status) {
        pid_t got = -1;
        while ((got = ::waitpid(child, status, 0)) < 0 && errno == EINTR) {
        }
        return got == child;
    };
    int status = 0;
    if (!wait(&status) || !WIFSTOPPED(status) ||
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACESECCOMP | PTRACE_O_EXITKILL)) != 0) {
        ::kill(child, SIGKILL);
        wait(&status);
        return -1;
    }
    int calls = 0;
    int signal = 0;
    for (;;) {
        if (::ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal))) != 0 || !wait(&status))
            return -1;
        signal = 0;
        if (WIFEXITED(status))
            return WEXITSTATUS(status) == 0 ? calls : -1;
        if (WIFSIGNALED(status))
            return WTERMSIG(status) == SIGKILL && calls == n ? calls : -1;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8))) {
            if (++calls == n) {
                // Stopped before the call: killed now, it has done nothing of it.
                ::kill(child, SIGKILL);
                while (wait(&status) && !WIFSIGNALED(status) && !WIFEXITED(status)) {
                }
                return calls;
            }
            continue;
        }
        // Any other signal goes on to the child.
        signal = WSTOPSIG(status);
    }
}
