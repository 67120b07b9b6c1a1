#ifndef HOSTSIM_PROGRAM_FILEDESCRIPTOR_H
#define HOSTSIM_PROGRAM_FILEDESCRIPTOR_H

#include <unistd.h>

namespace HostSim {

// Closes the descriptor it holds, on every way out; a negative one (a failed open) is
// held as it is.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd(fd) {}
    ~FileDescriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd; }

private:
    int fd;
};

} // namespace HostSim

#endif
