#pragma once
// Whether this process still holds the POSIX locks it took through one open descriptor of a
// file (the embedded engine's -shm). The kernel lists a descriptor's own locks in
// /proc/self/fdinfo/<fd>, with nothing to match against stat(): btrfs, overlays, links and
// PID namespaces name a file differently there than in /proc/locks, and a check reads one
// small file whatever other processes lock.
#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace platform {

class HeldLocks {
public:
    enum class Verdict { Held, Lost, Unknown };

    // Finds this process's descriptor of the file (links resolved). Only when the kernel
    // lists locks on it now, while they are surely held, do later checks answer Held or Lost.
    void watch(const QString& path);
    void reset();
    Verdict verdict() const;

    // The decision from the text of a descriptor's fdinfo: Unknown when it is no such text.
    static Verdict fromFdinfo(const QByteArray& text);

private:
    int findDescriptor() const;

    int fd_ = -1;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
    bool exact_ = false;
};

} // namespace platform
