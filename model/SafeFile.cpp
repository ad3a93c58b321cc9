#include "model/SafeFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <random>

#include "model/WideText.h"

namespace mivo {

namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;

std::string ErrorText(int error) { return std::strerror(error); }

EFileError FileError(const char* what, const std::string& path, int error) {
    return EFileError(Format("%s \"%s\": %s", what, path, ErrorText(error)));
}

// The file that writing `path` replaces: the target of a symbolic link, so
// that the link itself survives, else the path itself.
std::string ResolveTarget(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        std::error_code ec;
        std::filesystem::path resolved = std::filesystem::canonical(path, ec);
        if (!ec) return resolved.string();
    }
    return path;
}

std::string FolderOf(const std::string& path) {
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// While alive, a write into a pipe whose reader went away fails with EPIPE
// instead of ending the program with SIGPIPE: the signal is blocked in this
// thread, and one that the failed write raised is taken off again.
class TSigPipeBlock {
public:
    TSigPipeBlock() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        blocked_ = ::pthread_sigmask(SIG_BLOCK, &pipe_, &old_) == 0;
    }
    ~TSigPipeBlock() {
        if (!blocked_) return;
        sigset_t pending;
        sigpending(&pending);
        if (!was_pending_ && sigismember(&pending, SIGPIPE) == 1) {
            const timespec now{0, 0};
            while (::sigtimedwait(&pipe_, nullptr, &now) < 0 && errno == EINTR) {
            }
        }
        ::pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    TSigPipeBlock(const TSigPipeBlock&) = delete;
    TSigPipeBlock& operator=(const TSigPipeBlock&) = delete;

private:
    sigset_t pipe_{};
    sigset_t old_{};
    bool was_pending_ = false;
    bool blocked_ = false;
};

// Writes all of `data`, retrying after interruptions and partial writes.
// Returns 0 or the error number.
int WriteAll(int fd, std::string_view data) {
    const int saved_errno = errno;
    TSigPipeBlock no_sigpipe;
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    errno = saved_errno;
    return 0;
}

std::mt19937_64 RandomNames() {
    std::random_device seed;
    return std::mt19937_64((static_cast<std::uint64_t>(seed()) << 32) ^ seed() ^
                           static_cast<std::uint64_t>(::getpid()));
}

// A hidden name beside `target` for a temporary file.
std::string TempName(const std::string& target, std::mt19937_64& random) {
    char suffix[24];
    std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
    return FolderOf(target) + "/." + std::filesystem::path(target).filename().string() + ".tmp" + suffix;
}

// An unnamed file is named through its entry in /proc (naming the
// descriptor itself needs more rights than an ordinary user has).
std::string ProcFdPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Gives the open unnamed file `fd` the name `path`. Returns 0 or -1 with
// errno set (EEXIST when the name is taken).
int LinkFd(int fd, const std::string& path) {
    return ::linkat(AT_FDCWD, ProcFdPath(fd).c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
}

// Makes the rename durable; a failure here does not undo a finished write.
void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::string ReadFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw FileError("Cannot open file", path, errno);
    std::string content;
    struct stat st{};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
        content.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[kWriteChunk];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            int error = errno;
            ::close(fd);
            throw FileError("Cannot read file", path, error);
        }
        if (n == 0) break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return content;
}

std::string ReadTextFile(const std::string& path) {
    std::string text = ReadFile(path);
    RefuseUtf32(path, text);
    RefuseUtf16(path, text);
    return text;
}

void RefuseUtf16(const std::string& path, std::string_view head) {
    auto byte = [&head](std::size_t i) { return static_cast<unsigned char>(head[i]); };
    bool utf16 = false;
    if (head.size() >= 2)
        utf16 = (byte(0) == 0xFF && byte(1) == 0xFE) || (byte(0) == 0xFE && byte(1) == 0xFF);
    if (!utf16 && head.size() >= 4) {
        auto ascii_unit = [&byte](std::size_t high, std::size_t low) {
            return byte(high) == 0 && byte(low) != 0 && byte(low) < 0x80;
        };
        utf16 = (ascii_unit(1, 0) && ascii_unit(3, 2)) || (ascii_unit(0, 1) && ascii_unit(2, 3));
    }
    if (utf16) throw EFileError(Format(SFileUtf16, path));
}

void WriteFileAtomic(const std::string& path, std::string_view content) {
    TSafeFileWriter writer(path);
    writer.Write(content);
    writer.Commit();
}

TSafeFileWriter::TSafeFileWriter(std::string path) : path_(std::move(path)) {
    if (OpenDirect()) return;
    target_ = ResolveTarget(path_);
    RefuseReadOnly();
    if (!OpenUnnamed()) OpenNamed();
    KeepPermissions();
}

TSafeFileWriter::~TSafeFileWriter() {
    if (!committed_) Discard();
}

// A target that exists and is not a regular file (nor a folder, which is
// refused when it would be replaced) is written in place.
bool TSafeFileWriter::OpenDirect() {
    struct stat st{};
    if (::stat(path_.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return false;
    mode_ = TMode::Direct;
    target_ = path_;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw FileError("Cannot write file", path_, errno);
    return true;
}

void TSafeFileWriter::RefuseReadOnly() const {
    struct stat st{};
    if (::stat(target_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        throw EFileError(Format(SFileReadOnly, path_));
}

// An unnamed file in the target's folder; false where the file system has
// none, or where it could not be named later (the named form is used then).
bool TSafeFileWriter::OpenUnnamed() {
#ifdef O_TMPFILE
    if (::access("/proc/self/fd", X_OK) != 0) return false;
    fd_ = ::open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd_ >= 0) {
        mode_ = TMode::Unnamed;
        return true;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
        throw FileError("Cannot create file", path_, errno);
#endif
    return false;
}

void TSafeFileWriter::OpenNamed() {
    mode_ = TMode::Named;
    std::mt19937_64 random = RandomNames();
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        temp_path_ = TempName(target_, random);
        fd_ = ::open(temp_path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) {
        int error = errno;
        temp_path_.clear();
        throw FileError("Cannot create file", path_, error);
    }
}

// An existing file keeps its permissions.
void TSafeFileWriter::KeepPermissions() {
    struct stat st{};
    if (::stat(target_.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        if (::fchmod(fd_, st.st_mode & 07777) != 0) Fail("Cannot create file", errno);
}

void TSafeFileWriter::Write(std::string_view data) {
    MIVO_ASSERT(fd_ >= 0, "Writing a closed file");
    if (pending_.size() + data.size() < kWriteChunk) {
        pending_.append(data);
        return;
    }
    Flush();
    if (data.size() < kWriteChunk) {
        pending_.append(data);
    } else if (int error = WriteAll(fd_, data)) {
        Fail("Cannot write file", error);
    }
}

void TSafeFileWriter::Flush() {
    if (pending_.empty()) return;
    if (int error = WriteAll(fd_, pending_)) Fail("Cannot write file", error);
    pending_.clear();
}

void TSafeFileWriter::Commit() {
    MIVO_ASSERT(fd_ >= 0, "Committing a closed file");
    Flush();
    // Pipes and terminals cannot be synced; that is no failure of the write.
    if (::fsync(fd_) != 0 && !(mode_ == TMode::Direct && (errno == EINVAL || errno == EROFS)))
        Fail("Cannot write file", errno);
    if (mode_ == TMode::Unnamed) LinkIntoPlace();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail("Cannot write file", errno);
    if (mode_ == TMode::Named && ::rename(temp_path_.c_str(), target_.c_str()) != 0)
        Fail("Cannot replace file", errno);
    committed_ = true;
    if (mode_ != TMode::Direct) SyncFolder(FolderOf(target_));
}

// Gives the unnamed file a name: the target's own where there is no target
// yet, else a hidden one that is at once renamed over the target.
void TSafeFileWriter::LinkIntoPlace() {
    if (LinkFd(fd_, target_) == 0) return;
    if (errno != EEXIST) Fail("Cannot create file", errno);
    std::mt19937_64 random = RandomNames();
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        temp_path_ = TempName(target_, random);
        error = LinkFd(fd_, temp_path_) == 0 ? 0 : errno;
    }
    if (error != 0) {
        temp_path_.clear();
        Fail("Cannot create file", error);
    }
    if (::rename(temp_path_.c_str(), target_.c_str()) != 0) Fail("Cannot replace file", errno);
    temp_path_.clear();
}

void TSafeFileWriter::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_path_.empty()) {
        ::unlink(temp_path_.c_str());
        temp_path_.clear();
    }
    pending_.clear();
}

void TSafeFileWriter::Fail(const char* what, int error) {
    Discard();
    throw FileError(what, path_, error);
}

}  // namespace mivo
