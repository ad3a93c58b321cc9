#include "model/SafeFile.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <random>
#include <vector>

#include "model/WideText.h"

namespace mivo {

namespace {

constexpr std::size_t kWriteChunk = 64 * 1024;

std::string ErrorText(int error) { return std::strerror(error); }

EFileError FileError(const char* what, const std::string& path, int error) {
    return EFileError(Format("%s \"%s\": %s", what, path, ErrorText(error)));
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

// A hidden name beside `target` for a temporary file. It is short whatever
// the target's name, so that a name of the longest length can be replaced.
std::string TempName(const std::string& target, std::mt19937_64& random) {
    char name[32];
    std::snprintf(name, sizeof name, "/.mivo%016llx.tmp", static_cast<unsigned long long>(random()));
    return FolderOf(target) + name;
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

constexpr int kMaxLinkHops = 40;  // as the system follows them

bool IsWritableFolder(const std::string& folder) {
    return ::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

// The text a symbolic link holds, or an empty text with errno set.
std::string ReadLink(const std::string& link) {
    std::string text(256, '\0');
    for (;;) {
        const ssize_t n = ::readlink(link.c_str(), text.data(), text.size());
        if (n < 0) return "";
        if (static_cast<std::size_t>(n) < text.size()) {
            text.resize(static_cast<std::size_t>(n));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

// The name that writing `path` writes: symbolic links followed one by one,
// up to a name where nothing stands yet (a shell's ">" makes that file). A
// loop, or a link that points into a folder that does not exist, raises
// EFileError with the system's reason.
std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st{};
        if (::lstat(current.c_str(), &st) != 0) {
            const int error = errno;
            if (error == ELOOP) throw FileError("Cannot write file", path, error);
            if (error == ENOENT && hop > 0) {
                struct stat folder{};
                if (::stat(FolderOf(current).c_str(), &folder) != 0)
                    throw FileError("Cannot write file", path, errno);
                if (!S_ISDIR(folder.st_mode)) throw FileError("Cannot write file", path, ENOTDIR);
            }
            // Any other trouble with the name shows when the file is made.
            return current;
        }
        if (!S_ISLNK(st.st_mode)) return current;
        const std::string link = ReadLink(current);
        if (link.empty()) throw FileError("Cannot write file", path, errno);
        current = link.front() == '/' ? link : FolderOf(current) + "/" + link;
    }
    throw FileError("Cannot write file", path, ELOOP);
}

// A name directly in /dev: only the devices there may be written.
bool IsDeviceName(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error).lexically_normal();
    return !error && absolute.parent_path() == "/dev";
}

// Sends what the program printed through the standard streams (C and C++)
// on to the system, so that it comes before what is written next through a
// descriptor.
void FlushProgramStreams() {
    TSigPipeBlock no_sigpipe;
    std::cout.flush();
    std::clog.flush();
    std::cerr.flush();
    std::fflush(nullptr);
}

// Copies bytes from `in` to `out` until the end. Returns 0 or the error
// number.
int CopyContents(int in, int out) {
    char buffer[kWriteChunk];
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        if (int error = WriteAll(out, std::string_view(buffer, static_cast<std::size_t>(n)))) return error;
    }
}

// The names of the extended attributes of a file (ACLs are among them),
// from `list` (listxattr or flistxattr on it). False when they cannot be
// listed; a file system without them has none.
template <typename TList>
bool AttributeNames(TList list, std::vector<std::string>& names) {
    names.clear();
    std::string buffer;
    for (;;) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0) return errno == ENOTSUP;
        buffer.resize(static_cast<std::size_t>(size));
        const ssize_t n = size == 0 ? 0 : list(buffer.data(), buffer.size());
        if (n < 0 && errno == ERANGE) continue;  // grown meanwhile
        if (n < 0) return false;
        buffer.resize(static_cast<std::size_t>(n));
        break;
    }
    for (std::size_t at = 0; at < buffer.size();) {
        const std::size_t end = buffer.find('\0', at);
        const std::size_t stop = end == std::string::npos ? buffer.size() : end;
        if (stop > at) names.emplace_back(buffer, at, stop - at);
        at = stop + 1;
    }
    return true;
}

// The value of the extended attribute `name` of the file `path`.
bool AttributeValue(const std::string& path, const std::string& name, std::string& value) {
    for (;;) {
        const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t n = size == 0 ? 0 : ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (n < 0 && errno == ERANGE) continue;
        if (n < 0) return false;
        value.resize(static_cast<std::size_t>(n));
        return true;
    }
}

// Gives the open new file `fd` exactly the extended attributes (and so the
// ACL) of the file `from`. False when that cannot be done.
bool CopyAttributes(const std::string& from, int fd) {
    std::vector<std::string> old_names;
    std::vector<std::string> new_names;
    if (!AttributeNames([&from](char* list, std::size_t size) { return ::listxattr(from.c_str(), list, size); },
                        old_names) ||
        !AttributeNames([fd](char* list, std::size_t size) { return ::flistxattr(fd, list, size); }, new_names))
        return false;
    // What the new file took over from its folder (a default ACL) and the
    // old one does not have goes.
    for (const std::string& name : new_names)
        if (std::find(old_names.begin(), old_names.end(), name) == old_names.end() &&
            ::fremovexattr(fd, name.c_str()) != 0)
            return false;
    std::string value;
    for (const std::string& name : old_names)
        if (!AttributeValue(from, name, value) || ::fsetxattr(fd, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    return true;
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

int DescriptorOfName(const std::string& path) {
    if (path == "/dev/stdin") return 0;
    if (path == "/dev/stdout") return 1;
    if (path == "/dev/stderr") return 2;
    for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (path.size() <= prefix.size() || path.size() > prefix.size() + 9 || !path.starts_with(prefix)) continue;
        const std::string_view digits = std::string_view(path).substr(prefix.size());
        if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return -1;
        return std::stoi(std::string(digits));
    }
    return -1;
}

void RefuseReadOnly(const std::string& path) {
    const std::string target = FollowLinks(path);
    struct stat st{};
    if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES)
        throw EFileError(Format(SFileReadOnly, path));
}

TPipeReaderHold::TPipeReaderHold(const std::string& path) {
    struct stat st{};
    if (DescriptorOfName(path) >= 0 || ::stat(path.c_str(), &st) != 0 || !S_ISFIFO(st.st_mode)) return;
    fd_ = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0 && errno == ENXIO) throw EFileError(Format(SFileNoReader, path));
    if (fd_ < 0) throw FileError("Cannot write file", path, errno);
}

TPipeReaderHold::~TPipeReaderHold() {
    if (fd_ >= 0) ::close(fd_);
}

TSafeFileWriter::TSafeFileWriter(std::string path) : path_(std::move(path)) {
    if (OpenDescriptor()) return;
    target_ = FollowLinks(path_);
    struct stat old{};
    const bool exists = ::stat(target_.c_str(), &old) == 0;
    if (!exists && IsDeviceName(target_)) throw EFileError(Format(SFileNoDevice, path_));
    if (exists && OpenDirect()) return;
    RefuseReadOnly(target_);
    const bool replaces = exists && S_ISREG(old.st_mode);
    if (replaces && MustWriteInPlace(old)) {
        OpenInPlace();
        return;
    }
    if (!OpenUnnamed()) OpenNamed();
    if (replaces && !CarryOver(old)) {
        DropNewFile();
        OpenInPlace();
    }
}

TSafeFileWriter::~TSafeFileWriter() {
    if (!committed_) Discard();
}

// A name of one of the program's own descriptors: written through a copy
// of it, which shares its position.
bool TSafeFileWriter::OpenDescriptor() {
    const int fd = DescriptorOfName(path_);
    if (fd < 0) return false;
    mode_ = TMode::Descriptor;
    target_ = path_;
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) throw EFileError(Format(SFileClosedDescriptor, path_));
    FlushProgramStreams();
    fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 3);
    if (fd_ < 0) throw FileError("Cannot write file", path_, errno);
    return true;
}

// A target that exists and is not a regular file (nor a folder, which is
// refused when it would be replaced) is written in place.
bool TSafeFileWriter::OpenDirect() {
    struct stat st{};
    if (::stat(target_.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return false;
    mode_ = TMode::Direct;
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw FileError("Cannot write file", path_, errno);
    return true;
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

// A new file put in the place of `old` would lose what it has: its other
// links, its owner (which only the super-user may give), or its place in a
// folder the user may not write.
bool TSafeFileWriter::MustWriteInPlace(const struct stat& old) const {
    if (old.st_nlink > 1) return true;
    if (old.st_uid != ::geteuid() && ::geteuid() != 0) return true;
    return !IsWritableFolder(FolderOf(target_));
}

// Gives the new file the owner, group, mode, ACL and extended attributes
// of the file it replaces; false when one of them cannot be given.
bool TSafeFileWriter::CarryOver(const struct stat& old) {
    struct stat now{};
    if (::fstat(fd_, &now) != 0) return false;
    if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd_, old.st_uid, old.st_gid) != 0)
        return false;
    if (::fchmod(fd_, old.st_mode & 07777) != 0) return false;
    return CopyAttributes(target_, fd_);
}

// Closes and removes the new file before anything was written to it.
void TSafeFileWriter::DropNewFile() noexcept {
    ::close(fd_);
    fd_ = -1;
    if (!temp_path_.empty()) ::unlink(temp_path_.c_str());
    temp_path_.clear();
}

void TSafeFileWriter::OpenInPlace() {
    mode_ = TMode::InPlace;
    fd_ = ::open(target_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) throw FileError("Cannot write file", path_, errno);
    KeepOldContents();
    if (::ftruncate(fd_, 0) != 0) Fail("Cannot write file", errno);
}

// Copies the target's contents aside, beside it where its folder may be
// written, else into the temporary folder (or /tmp, where the temporary
// folder is not the user's to write); only the user may read the copy.
void TSafeFileWriter::KeepOldContents() {
    std::vector<std::string> folders;
    if (IsWritableFolder(FolderOf(target_))) folders.push_back(FolderOf(target_));
    std::error_code error;
    const std::string temp = std::filesystem::temp_directory_path(error).string();
    if (!error) folders.push_back(temp);
    if (temp != "/tmp") folders.push_back("/tmp");
    int failure = EACCES;
    for (const std::string& folder : folders) {
        failure = CopyOldContentsInto(folder);
        if (failure == 0) return;
    }
    Fail("Cannot keep the old contents of file", failure);
}

// Copies the target's contents into a new hidden file in `folder` and
// keeps its name. Returns 0 or the error number (nothing is left then).
int TSafeFileWriter::CopyOldContentsInto(const std::string& folder) {
    std::mt19937_64 random = RandomNames();
    std::string copy;
    int out = -1;
    for (int attempt = 0; attempt < 100 && out < 0; ++attempt) {
        copy = TempName(folder + "/x", random);
        out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (out < 0 && errno != EEXIST) break;
    }
    if (out < 0) return errno;
    const int in = ::open(target_.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
    int failure = in < 0 ? errno : CopyContents(in, out);
    if (in >= 0) ::close(in);
    if (failure == 0 && ::fsync(out) != 0) failure = errno;
    if (::close(out) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        ::unlink(copy.c_str());
        return failure;
    }
    backup_path_ = copy;
    return 0;
}

// Writes the copy of the old contents back into the target. True when the
// target holds them again.
bool TSafeFileWriter::PutBackOldContents() noexcept {
    const int in = ::open(backup_path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_NOCTTY | O_CLOEXEC);
    bool done = out >= 0 && CopyContents(in, out) == 0 && ::fsync(out) == 0;
    if (out >= 0 && ::close(out) != 0) done = false;
    ::close(in);
    return done;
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
    // The program's own descriptors are the caller's to keep; pipes and
    // terminals cannot be synced, which is no failure of the write.
    const bool device = mode_ == TMode::Direct || mode_ == TMode::Descriptor;
    if (mode_ != TMode::Descriptor && ::fsync(fd_) != 0 && !(device && (errno == EINVAL || errno == EROFS)))
        Fail("Cannot write file", errno);
    if (mode_ == TMode::Unnamed) LinkIntoPlace();
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail("Cannot write file", errno);
    if (mode_ == TMode::Named && ::rename(temp_path_.c_str(), target_.c_str()) != 0)
        Fail("Cannot replace file", errno);
    committed_ = true;
    if (mode_ == TMode::InPlace) {
        ::unlink(backup_path_.c_str());
        backup_path_.clear();
    }
    if (!device) SyncFolder(FolderOf(target_));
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
    if (!backup_path_.empty()) {
        // Written in place: the old contents go back; where they cannot,
        // their copy stays for the user.
        if (PutBackOldContents())
            ::unlink(backup_path_.c_str());
        else
            kept_backup_ = backup_path_;
        backup_path_.clear();
    }
    pending_.clear();
}

void TSafeFileWriter::Fail(const char* what, int error) {
    Discard();
    EFileError failure = FileError(what, path_, error);
    if (!kept_backup_.empty()) throw EFileError(Format(SFileBackupKept, failure.Message(), kept_backup_));
    throw failure;
}

}  // namespace mivo
