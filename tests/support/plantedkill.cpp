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
#include <sys/user.h>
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

namespace {

bool isRename(long call) { return call == SYS_rename || call == SYS_renameat || call == SYS_renameat2; }

// Runs work in a traced child; at each moment, act is told the call and how many moments came before
// and says what becomes of it. Returns the moments the child made when it ran to its end, n when act
// killed it at the n-th, -1 when the child could not be run so.
enum class AtMoment { Run, Kill, Refuse };
int RunTraced(const std::function<void()>& work, const std::function<AtMoment(long call, int moment)>& act, int error)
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
    bool killed = false;
    for (;;) {
        if (::ptrace(PTRACE_CONT, child, nullptr, reinterpret_cast<void*>(static_cast<long>(signal))) != 0 || !wait(&status))
            return -1;
        signal = 0;
        if (WIFEXITED(status))
            return WEXITSTATUS(status) == 0 ? calls : -1;
        if (WIFSIGNALED(status))
            return WTERMSIG(status) == SIGKILL && killed ? calls : -1;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_SECCOMP << 8))) {
            user_regs_struct regs{};
            if (::ptrace(PTRACE_GETREGS, child, nullptr, &regs) != 0)
                return -1;
            const AtMoment what = act(static_cast<long>(regs.orig_rax), ++calls);
            if (what == AtMoment::Kill) {
                // Stopped before the call: killed now, it has done nothing of it.
                killed = true;
                ::kill(child, SIGKILL);
                while (wait(&status) && !WIFSIGNALED(status) && !WIFEXITED(status)) {
                }
                return calls;
            }
            if (what == AtMoment::Refuse) {
                // Skipped, the call returns the error as the kernel would.
                regs.orig_rax = static_cast<unsigned long long>(-1);
                regs.rax = static_cast<unsigned long long>(-static_cast<long long>(error));
                if (::ptrace(PTRACE_SETREGS, child, nullptr, &regs) != 0)
                    return -1;
            }
            continue;
        }
        // Any other signal goes on to the child.
        signal = WSTOPSIG(status);
    }
}

} // namespace

int RunKilledAtMoment(const std::function<void()>& work, int n)
{
    return RunTraced(work, [n](long, int moment) { return moment == n ? AtMoment::Kill : AtMoment::Run; }, 0);
}

int RunWithRenameRefused(const std::function<void()>& work, int n, int error)
{
    int renames = 0;
    const int calls = RunTraced(
        work, [&renames, n](long call, int) { return isRename(call) && ++renames == n ? AtMoment::Refuse : AtMoment::Run; }, error);
    return calls < 0 ? -1 : renames;
}
