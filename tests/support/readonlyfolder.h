// A folder that takes no new file while the files in it stay writable, as a settings folder shared
// read-only: its mode is r-x for all while this lives. A test process running as root, whom modes do
// not stop, gives up on its own thread the power to pass over them for as long; both are put back at
// the end.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <fcntl.h>
#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

class FolderTakingNoNewFile {
public:
    explicit FolderTakingNoNewFile(const QString& folder) : name_(QFile::encodeName(folder))
    {
        struct stat info {};
        if (::stat(name_.constData(), &info) != 0 || ::chmod(name_.constData(), 0555) != 0)
            return;
        mode_ = info.st_mode & 07777;
        chmodded_ = true;
        if (::geteuid() == 0) {
            if (::syscall(SYS_capget, &header_, saved_) != 0)
                return;
            __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
            lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
            if (::syscall(SYS_capset, &header_, lowered) != 0)
                return;
            lowered_ = true;
        }
        // Only a folder that truly refuses a new file makes the case.
        const QByteArray probe = name_ + "/.probe";
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
            return;
        }
        active_ = errno == EACCES;
    }
    ~FolderTakingNoNewFile()
    {
        if (lowered_)
            ::syscall(SYS_capset, &header_, saved_);
        if (chmodded_)
            ::chmod(name_.constData(), mode_);
    }
    FolderTakingNoNewFile(const FolderTakingNoNewFile&) = delete;
    FolderTakingNoNewFile& operator=(const FolderTakingNoNewFile&) = delete;

    bool active() const { return active_; }

private:
    QByteArray name_;
    mode_t mode_ = 0755;
    bool chmodded_ = false;
    bool lowered_ = false;
    bool active_ = false;
    __user_cap_header_struct header_{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct saved_[2]{};
};
