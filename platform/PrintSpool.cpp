/*
 * Creates the print spool file, trying an unnamed O_TMPFILE file reachable through /proc/self/fd
 * first and a uniquely named file second. The descriptor stays open for the spool's life. The file
 * is read back whole through that descriptor and closed on destruction, with the named file
 * unlinked first.
 */
#include "platform/PrintSpool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "model/RunTime.h"
#include "model/SafeFile.h"

namespace mivo {

TPrintSpool::~TPrintSpool() {
    // A negative descriptor means Open never succeeded, so there is nothing to release.
    if (fd_ < 0) return;
    if (named_) ::unlink(name_.c_str());
    ::close(fd_);
}

bool TPrintSpool::Open(const std::string& folder) {
    // The named fallback runs only when the unnamed attempt fails.
    return OpenUnnamed(folder) || OpenNamed(folder);
}

// The unnamed file, and a check that it can be opened again by its name
// under /proc (not mounted in some confined systems).
bool TPrintSpool::OpenUnnamed(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::string name = "/proc/self/fd/" + std::to_string(fd);
    // Reopening by the /proc path proves a writer using Name() will reach the file; without /proc
    // the unnamed file is dropped.
    const int again = ::open(name.c_str(), O_WRONLY | O_CLOEXEC);
    if (again < 0) {
        ::close(fd);
        return false;
    }
    ::close(again);
    fd_ = fd;
    name_ = std::move(name);
    return true;
}

bool TPrintSpool::OpenNamed(const std::string& folder) {
    std::string pattern = folder + "/mivo-print-XXXXXX.pdf";
    // mkostemps rewrites the X's in place, so it needs a writable null-terminated copy; suffix
    // length 4 keeps ".pdf" after them.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int fd = ::mkostemps(buffer.data(), 4, O_CLOEXEC);
    if (fd < 0) return false;
    fd_ = fd;
    name_ = buffer.data();
    named_ = true;
    return true;
}

std::string TPrintSpool::Contents() const {
    std::string content;
    char block[65536];
    for (off_t at = 0;;) {
        // pread reads at an explicit offset, starting from 0 whatever the descriptor's position;
        // EINTR retries the same offset.
        const ssize_t n = ::pread(fd_, block, sizeof block, at);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw EFileError(Format("Cannot read file \"%s\": %s", name_, std::strerror(errno)));
        }
        if (n == 0) return content;
        content.append(block, static_cast<std::size_t>(n));
        at += n;
    }
}

bool TPrintSpool::DiskFull() const {
    struct statvfs fs{};
    // A failed fstatvfs reports not full; f_bavail counts the blocks free to unprivileged users.
    return ::fstatvfs(fd_, &fs) == 0 && fs.f_bavail == 0;
}

}  // namespace mivo
