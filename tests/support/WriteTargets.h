// Test support: writing to every kind of target a user may point a program
// at, and what became of it.
//
// `WriteToTarget` runs in a forked child: it prepares the target in a fresh
// folder, lets the given writer write to it and reports the bytes that
// arrived, what stands at the path afterwards, the writer's message and its
// exit code. Names under /dev are used in a private mount namespace with a
// /dev of its own (the machine's null device bind-mounted into it, the
// descriptor names as links), so the machine's own /dev is never touched;
// an ordinary user gets that namespace inside a user namespace of its own.
// Cases that need another user (a read-only file, another user's file) are
// written by "nobody" when the test runs as the super-user, in a folder
// that user can reach. Where the machine allows none of this, the outcome
// says why in `Skip`. `ExpectEveryTarget` runs a writer on all of them.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "model/RunTime.h"
#include "model/SafeFile.h"

namespace mivo::testing {

enum class TWriteTarget {
    Regular,
    Link,
    DanglingLink,           // a link to a file not made yet
    LinkLoop,               // two links to each other
    LinkIntoMissingFolder,  // a link into a folder that does not exist
    ReadOnly,
    OtherUsersFile,         // nobody's file, written by the super-user
    FileInReadOnlyFolder,   // a writable file in a folder that is not
    StickyFolderFile,       // the super-user's 0666 file in a sticky folder, written by nobody
    TwoLinks,               // a file with another hard link
    AclAndAttribute,        // a file with an ACL and an extended attribute
    LongName,               // a name of 255 bytes, written twice
    Fifo,
    DevNull,
    DevStdoutToPipe,
    DevStdoutToSocket,
    DevStdoutClosed,
    DevStdoutToFile,   // "> file" around the writer
    DevStdoutAppend,   // ">> file" around the writer
    DevFdToFile,       // "/dev/fd/1", "> file"
    DevFdAppend,       // "/dev/fd/1", ">> file"
    ProcFdToFile,      // "/proc/self/fd/1", "> file"
    ProcFdAppend,      // "/proc/self/fd/1", ">> file"
};

inline const char* TargetName(TWriteTarget target) {
    switch (target) {
        case TWriteTarget::Regular: return "regular file";
        case TWriteTarget::Link: return "link";
        case TWriteTarget::DanglingLink: return "link to a file not made yet";
        case TWriteTarget::LinkLoop: return "link loop";
        case TWriteTarget::LinkIntoMissingFolder: return "link into a missing folder";
        case TWriteTarget::ReadOnly: return "read-only file";
        case TWriteTarget::OtherUsersFile: return "another user's file";
        case TWriteTarget::FileInReadOnlyFolder: return "writable file in a read-only folder";
        case TWriteTarget::StickyFolderFile: return "another user's file in a sticky folder";
        case TWriteTarget::TwoLinks: return "file with two links";
        case TWriteTarget::AclAndAttribute: return "file with an ACL and an extended attribute";
        case TWriteTarget::LongName: return "255-byte name written twice";
        case TWriteTarget::Fifo: return "pipe";
        case TWriteTarget::DevNull: return "/dev/null";
        case TWriteTarget::DevStdoutToPipe: return "/dev/stdout to a pipe";
        case TWriteTarget::DevStdoutToSocket: return "/dev/stdout to a socket";
        case TWriteTarget::DevStdoutClosed: return "/dev/stdout closed";
        case TWriteTarget::DevStdoutToFile: return "/dev/stdout redirected to a file";
        case TWriteTarget::DevStdoutAppend: return "/dev/stdout appended to a file";
        case TWriteTarget::DevFdToFile: return "/dev/fd/1 redirected to a file";
        case TWriteTarget::DevFdAppend: return "/dev/fd/1 appended to a file";
        case TWriteTarget::ProcFdToFile: return "/proc/self/fd/1 redirected to a file";
        case TWriteTarget::ProcFdAppend: return "/proc/self/fd/1 appended to a file";
    }
    return "?";
}

struct TTargetOutcome {
    std::string Arrived;  // the bytes at the target (read back, or read from the pipe)
    std::string Node;     // "file 644", "link to file 644", "fifo", "char device", plus what it lost
    std::string Message;  // what the writer reported
    int Code = 0;         // the writer's exit code
    std::string Skip;     // why the case could not be run here
    std::string Path;     // the name the writer was given
};

// What the writer did: its message (empty when none) and exit code.
struct TWriterResult {
    std::string Message;
    int Code = 0;
};

inline TTargetOutcome Skipped(std::string why) {
    TTargetOutcome o;
    o.Skip = std::move(why);
    return o;
}

inline TTargetOutcome Seen(std::string arrived, std::string node, const TWriterResult& r) {
    TTargetOutcome o;
    o.Arrived = std::move(arrived);
    o.Node = std::move(node);
    o.Message = r.Message;
    o.Code = r.Code;
    return o;
}
using TTargetWriter = std::function<TWriterResult(const std::string& path)>;

inline constexpr const char* kOldTargetText = "old contents\n";
// What "the shell" writes on the descriptor before and after the writer.
inline constexpr const char* kShellBefore = "# before\n";
inline constexpr const char* kShellAfter = "# after\n";
inline constexpr uid_t kNobody = 65534;

// The name the writer is given for `target` in the case folder `dir`.
inline std::string TargetPath(TWriteTarget target, const std::string& dir) {
    switch (target) {
        case TWriteTarget::LongName: return dir + "/" + std::string(251, 'n') + ".out";
        case TWriteTarget::DevNull: return "/dev/null";
        case TWriteTarget::DevStdoutToPipe:
        case TWriteTarget::DevStdoutToSocket:
        case TWriteTarget::DevStdoutClosed:
        case TWriteTarget::DevStdoutToFile:
        case TWriteTarget::DevStdoutAppend: return "/dev/stdout";
        case TWriteTarget::DevFdToFile:
        case TWriteTarget::DevFdAppend: return "/dev/fd/1";
        case TWriteTarget::ProcFdToFile:
        case TWriteTarget::ProcFdAppend: return "/proc/self/fd/1";
        default: return dir + "/target.out";
    }
}

// Cases that the super-user runs as "nobody", or that need the super-user
// to make another user's file.
inline bool NeedsAnotherUser(TWriteTarget target) {
    return target == TWriteTarget::ReadOnly || target == TWriteTarget::FileInReadOnlyFolder ||
           target == TWriteTarget::StickyFolderFile;
}

// Whether every folder on the way to `path` lets other users pass.
inline bool OthersMayReach(const std::string& path) {
    std::error_code error;
    std::filesystem::path p = std::filesystem::absolute(path, error);
    if (error) return false;
    for (;; p = p.parent_path()) {
        struct stat st{};
        if (::stat(p.c_str(), &st) != 0 || (st.st_mode & S_IXOTH) == 0) return false;
        if (p == p.root_path()) return true;
    }
}

// A fresh folder that other users may enter (mode 0755): under `near`
// where they can reach it, else under /tmp. Removed with its contents.
class TReachableFolder {
public:
    explicit TReachableFolder(const std::string& near) {
        for (const std::string& base : {near, std::string("/tmp")}) {
            if (!OthersMayReach(base)) continue;
            std::string pattern = base + "/reach-XXXXXX";
            if (::mkdtemp(pattern.data()) == nullptr) continue;
            ::chmod(pattern.c_str(), 0755);
            path_ = pattern;
            return;
        }
    }
    ~TReachableFolder() {
        if (path_.empty()) return;
        std::error_code error;
        std::filesystem::remove_all(path_, error);
    }
    TReachableFolder(const TReachableFolder&) = delete;
    TReachableFolder& operator=(const TReachableFolder&) = delete;

    // Empty when no such folder could be made.
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

namespace detail {

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string NodeAt(const std::string& path) {
    struct stat st{};
    if (::lstat(path.c_str(), &st) != 0) return "missing";
    std::string prefix;
    if (S_ISLNK(st.st_mode)) {
        prefix = "link to ";
        if (::stat(path.c_str(), &st) != 0) return prefix + "nothing";
    }
    char mode[8];
    std::snprintf(mode, sizeof mode, "%o", st.st_mode & 07777);
    if (S_ISREG(st.st_mode)) return prefix + "file " + mode;
    if (S_ISFIFO(st.st_mode)) return prefix + "fifo";
    if (S_ISCHR(st.st_mode)) return prefix + "char device";
    if (S_ISSOCK(st.st_mode)) return prefix + "socket";
    return prefix + "other";
}

// What a regular file lost between `before` and now: its owner, or (where
// it must stay the same file) its identity.
inline std::string Lost(const struct stat& before, const std::string& path, bool same_file) {
    struct stat after{};
    if (::stat(path.c_str(), &after) != 0) return " (gone)";
    std::string lost;
    if (after.st_uid != before.st_uid || after.st_gid != before.st_gid) lost += " (owner changed)";
    if (same_file && (after.st_ino != before.st_ino || after.st_dev != before.st_dev)) lost += " (a new file)";
    return lost;
}

inline struct stat StatOf(const std::string& path) {
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st;
}

// Drains `fd` on a thread of its own, so that a writer never blocks on a
// full pipe.
class TDrain {
public:
    explicit TDrain(int fd) : thread_([this, fd] {
        char buffer[65536];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text_.append(buffer, static_cast<std::size_t>(n));
        ::close(fd);
    }) {}
    std::string Take() {
        thread_.join();
        return text_;
    }

private:
    std::string text_;
    std::thread thread_;
};

inline bool WriteSmallFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

// Maps the user to the super-user of a new user namespace, with a mount
// namespace of its own.
inline std::string EnterUserNamespace() {
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
        return std::string("no user namespace with a mount namespace: ") + std::strerror(errno);
    if (!WriteSmallFile("/proc/self/setgroups", "deny") ||
        !WriteSmallFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1\n") ||
        !WriteSmallFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1\n"))
        return "cannot map the user into a user namespace";
    return "";
}

// A /dev of this process's own, made in `scratch` (an empty folder): the
// machine's null device bind-mounted into it, and the descriptor names as
// links, as on a real system.
inline std::string EnterPrivateDev(const std::string& scratch) {
    if (::geteuid() != 0) {
        if (std::string why = EnterUserNamespace(); !why.empty()) return why;
    } else if (::unshare(CLONE_NEWNS) != 0) {
        return std::string("no private mount namespace: ") + std::strerror(errno);
    }
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return std::string("cannot make the mounts private: ") + std::strerror(errno);
    std::filesystem::create_directories(scratch);
    if (::mount("devtmp", scratch.c_str(), "tmpfs", 0, "mode=755") != 0)
        return std::string("cannot mount a private /dev: ") + std::strerror(errno);
    const std::string null = scratch + "/null";
    if (!WriteSmallFile(null, "") || ::mount("/dev/null", null.c_str(), nullptr, MS_BIND, nullptr) != 0)
        return std::string("cannot bind the null device: ") + std::strerror(errno);
    for (const auto& [name, to] : {std::pair<const char*, const char*>{"stdin", "/proc/self/fd/0"},
                                   {"stdout", "/proc/self/fd/1"},
                                   {"stderr", "/proc/self/fd/2"},
                                   {"fd", "/proc/self/fd"}})
        if (::symlink(to, (scratch + "/" + name).c_str()) != 0) return std::string("cannot link /dev/") + name;
    if (::mount(scratch.c_str(), "/dev", nullptr, MS_MOVE, nullptr) != 0)
        return std::string("cannot put the private /dev in place: ") + std::strerror(errno);
    return "";
}

// Gives up the super-user's rights for those of "nobody".
inline std::string BecomeOrdinaryUser() {
    if (::geteuid() != 0) return "";
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0)
        return std::string("cannot become an ordinary user: ") + std::strerror(errno);
    return "";
}

// Sets an ACL (the owner rw, user "nobody" rw, the group r, others r) and
// the attribute user.mivo on `path`; the reason when the file system
// refuses.
inline std::string SetAclAndAttribute(const std::string& path) {
    if (::setxattr(path.c_str(), "user.mivo", "kept", 4, 0) != 0)
        return std::string("the file system refuses extended attributes: ") + std::strerror(errno);
    struct TEntry {
        std::uint16_t Tag, Perm;
        std::uint32_t Id;
    };
    constexpr std::uint32_t kNoId = 0xFFFFFFFF;
    const TEntry entries[] = {{0x01, 6, kNoId}, {0x02, 6, kNobody}, {0x04, 4, kNoId}, {0x10, 6, kNoId}, {0x20, 4, kNoId}};
    std::string acl(4, '\0');
    acl[0] = 2;  // version, little-endian
    for (const TEntry& e : entries) acl.append(reinterpret_cast<const char*>(&e), sizeof e);
    if (::setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0)
        return std::string("the file system refuses ACLs: ") + std::strerror(errno);
    return "";
}

inline std::string Attribute(const std::string& path, const char* name) {
    char value[256];
    const ssize_t n = ::getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? std::string("none") : std::string(value, static_cast<std::size_t>(n));
}

// Runs the writer on `name` with standard output on the file `file` (made
// with the old contents, then truncated or opened for appending), with
// the shell's own lines around it.
inline TTargetOutcome WriteThroughStdout(const std::string& name, const std::string& file, bool append,
                                         const TTargetWriter& writer) {
    const int fd = ::open(file.c_str(), O_WRONLY | (append ? O_APPEND : O_TRUNC));
    if (fd < 0) return Skipped("cannot open the file");
    const struct stat before = StatOf(file);
    const int saved = ::dup(1);
    ::dup2(fd, 1);
    ::close(fd);
    (void)!::write(1, kShellBefore, std::strlen(kShellBefore));
    const TWriterResult r = writer(name);
    (void)!::write(1, kShellAfter, std::strlen(kShellAfter));
    ::dup2(saved, 1);
    ::close(saved);
    return Seen(Slurp(file), NodeAt(file) + Lost(before, file, true), r);
}

inline TTargetOutcome RunCase(TWriteTarget target, const std::string& dir, const TTargetWriter& writer) {
    ::umask(022);
    const std::string file = dir + "/target.out";
    const std::string path = TargetPath(target, dir);
    auto put_old = [](const std::string& at, mode_t mode) {
        std::ofstream(at, std::ios::binary) << kOldTargetText;
        ::chmod(at.c_str(), mode);
    };
    auto written_file = [&](const std::string& at, bool same_file, const struct stat& before, const TWriterResult& r) {
        return Seen(Slurp(at), NodeAt(at) + Lost(before, at, same_file), r);
    };
    auto private_dev = [&dir] { return EnterPrivateDev(dir + "/dev"); };
    auto symlink_to = [](const char* to, const std::string& at) { return ::symlink(to, at.c_str()) == 0; };
    static constexpr const char* kNoLink = "cannot make a symbolic link here";
    switch (target) {
        case TWriteTarget::Regular: {
            put_old(file, 0640);
            const struct stat before = StatOf(file);
            return written_file(file, false, before, writer(path));
        }
        case TWriteTarget::Link: {
            put_old(dir + "/real.out", 0640);
            if (!symlink_to("real.out", file)) return Skipped(kNoLink);
            const struct stat before = StatOf(dir + "/real.out");
            const TWriterResult r = writer(path);
            return Seen(Slurp(dir + "/real.out"), NodeAt(file) + Lost(before, dir + "/real.out", false), r);
        }
        case TWriteTarget::DanglingLink: {
            std::filesystem::create_directory(dir + "/results");
            if (!symlink_to("results/today.out", file)) return Skipped(kNoLink);
            const TWriterResult r = writer(path);
            return Seen(Slurp(dir + "/results/today.out"), NodeAt(file), r);
        }
        case TWriteTarget::LinkLoop:
        case TWriteTarget::LinkIntoMissingFolder: {
            if (target == TWriteTarget::LinkLoop) {
                if (!symlink_to("loop.out", file) || !symlink_to("target.out", dir + "/loop.out")) return Skipped(kNoLink);
            } else if (!symlink_to("missing/today.out", file)) {
                return Skipped(kNoLink);
            }
            const TWriterResult r = writer(path);
            return Seen("", NodeAt(file), r);
        }
        case TWriteTarget::ReadOnly: {
            // A file the user may not write, in a folder where anyone may
            // create files.
            ::chmod(dir.c_str(), 0777);
            put_old(file, 0444);
            if (std::string why = BecomeOrdinaryUser(); !why.empty()) return Skipped(why);
            const TWriterResult r = writer(path);
            return Seen(Slurp(file), NodeAt(file), r);
        }
        case TWriteTarget::OtherUsersFile: {
            if (::geteuid() != 0) return Skipped("another user's file needs the super-user to make it");
            put_old(file, 0644);
            if (::chown(file.c_str(), kNobody, kNobody) != 0) return Skipped("cannot give the file away");
            const struct stat before = StatOf(file);
            return written_file(file, false, before, writer(path));
        }
        case TWriteTarget::FileInReadOnlyFolder:
        case TWriteTarget::StickyFolderFile: {
            const bool sticky = target == TWriteTarget::StickyFolderFile;
            if (sticky && ::geteuid() != 0)
                return Skipped("another user's file needs the super-user to make it");
            put_old(file, 0666);
            ::chmod(dir.c_str(), sticky ? 01777 : 0555);
            const struct stat before = StatOf(file);
            if (std::string why = BecomeOrdinaryUser(); !why.empty()) return Skipped(why);
            TTargetOutcome o = written_file(file, true, before, writer(path));
            ::chmod(dir.c_str(), 0755);  // for the removal, where this user owns it
            return o;
        }
        case TWriteTarget::TwoLinks: {
            put_old(file, 0640);
            const std::string other = dir + "/other.out";
            if (::link(file.c_str(), other.c_str()) != 0) return Skipped("cannot make a second link here");
            const struct stat before = StatOf(file);
            TTargetOutcome o = written_file(file, true, before, writer(path));
            if (Slurp(other) != o.Arrived) o.Node += " (split from its other link)";
            return o;
        }
        case TWriteTarget::AclAndAttribute: {
            // Here, or in the build folder where the temporary one refuses.
            std::string at = file;
            put_old(at, 0640);
            std::string why = SetAclAndAttribute(at);
            std::string elsewhere;
            if (!why.empty()) {
                std::string pattern = std::filesystem::current_path().string() + "/acl-XXXXXX";
                if (::mkdtemp(pattern.data()) != nullptr) {
                    elsewhere = pattern;
                    at = elsewhere + "/target.out";
                    put_old(at, 0640);
                    why = SetAclAndAttribute(at);
                }
            }
            TTargetOutcome o;
            if (why.empty()) {
                const std::string acl = Attribute(at, "system.posix_acl_access");
                const struct stat before = StatOf(at);
                o = written_file(at, false, before, writer(at == file ? path : at));
                if (Attribute(at, "user.mivo") != "kept" || Attribute(at, "system.posix_acl_access") != acl)
                    o.Node += " (lost its ACL or attribute)";
            } else {
                o.Skip = why;
            }
            if (!elsewhere.empty()) std::filesystem::remove_all(elsewhere);
            return o;
        }
        case TWriteTarget::LongName: {
            const TWriterResult first = writer(path);
            if (first.Code != 0) return Seen("", NodeAt(path), first);
            const TWriterResult r = writer(path);
            return Seen(Slurp(path), NodeAt(path), r);
        }
        case TWriteTarget::Fifo: {
            ::mkfifo(file.c_str(), 0600);
            // The reader is there before the writer comes, and sees the
            // end only when the writer is done (a writer of its own holds
            // the pipe open until then).
            const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
            const int hold = ::open(file.c_str(), O_WRONLY);
            ::fcntl(fd, F_SETFL, 0);
            TDrain drain(fd);
            const TWriterResult r = writer(path);
            ::close(hold);
            return Seen(drain.Take(), NodeAt(file), r);
        }
        case TWriteTarget::DevNull: {
            if (std::string why = private_dev(); !why.empty()) return Skipped(why);
            const TWriterResult r = writer(path);
            return Seen("", NodeAt(path), r);
        }
        case TWriteTarget::DevStdoutToPipe:
        case TWriteTarget::DevStdoutToSocket: {
            if (std::string why = private_dev(); !why.empty()) return Skipped(why);
            int fds[2];
            const bool socket = target == TWriteTarget::DevStdoutToSocket;
            if ((socket ? ::socketpair(AF_UNIX, SOCK_STREAM, 0, fds) : ::pipe(fds)) != 0)
                return Skipped("no pipe or socket");
            const int saved = ::dup(1);
            ::dup2(fds[1], 1);
            ::close(fds[1]);
            TDrain drain(fds[0]);
            const TWriterResult r = writer(path);
            const std::string node = NodeAt(path);
            ::dup2(saved, 1);  // the reader sees the end
            ::close(saved);
            return Seen(drain.Take(), node, r);
        }
        case TWriteTarget::DevStdoutClosed: {
            if (std::string why = private_dev(); !why.empty()) return Skipped(why);
            // A run on a scratch file first: what a writer in this process
            // opens on its first run (a toolkit's own descriptors) must not
            // take the number of the closed standard output.
            writer(dir + "/scratch.out");
            std::filesystem::remove(dir + "/scratch.out");
            const int saved = ::dup(1);
            ::close(1);
            const TWriterResult r = writer(path);
            const std::string node = NodeAt(path);
            ::dup2(saved, 1);
            ::close(saved);
            return Seen("", node, r);
        }
        case TWriteTarget::DevStdoutToFile:
        case TWriteTarget::DevStdoutAppend:
        case TWriteTarget::DevFdToFile:
        case TWriteTarget::DevFdAppend:
        case TWriteTarget::ProcFdToFile:
        case TWriteTarget::ProcFdAppend: {
            if (path.starts_with("/dev/"))
                if (std::string why = private_dev(); !why.empty()) return Skipped(why);
            put_old(file, 0640);
            const bool append = target == TWriteTarget::DevStdoutAppend || target == TWriteTarget::DevFdAppend ||
                                target == TWriteTarget::ProcFdAppend;
            return WriteThroughStdout(path, file, append, writer);
        }
    }
    return Skipped("unknown target");
}

inline void WriteField(std::string& out, const std::string& field) {
    out += std::to_string(field.size()) + ":" + field;
}

inline std::string ReadField(std::string_view& in) {
    std::size_t colon = in.find(':');
    if (colon == std::string_view::npos) return "";
    std::size_t size = std::stoul(std::string(in.substr(0, colon)));
    std::string field(in.substr(colon + 1, size));
    in.remove_prefix(colon + 1 + size);
    return field;
}

}  // namespace detail

// Runs the writer against a fresh target of the given kind in `dir` (an
// empty folder) in a child process, and reports the outcome. A case that
// "nobody" writes runs in a folder that user can reach (`dir` when it can,
// else one made under /tmp for the case and removed after it).
inline TTargetOutcome WriteToTarget(TWriteTarget target, const std::string& dir, const TTargetWriter& writer) {
    std::optional<TReachableFolder> reachable;
    std::string folder = dir;
    if (NeedsAnotherUser(target) && ::geteuid() == 0 && !OthersMayReach(dir)) {
        reachable.emplace(dir);
        if (reachable->Path().empty()) return Skipped("no folder that another user may reach");
        folder = reachable->Path();
    }
    int fds[2];
    if (::pipe(fds) != 0) return Skipped("no pipe");
    // Nothing buffered before the fork is written twice.
    std::cout.flush();
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child < 0) return Skipped("cannot fork");
    if (child == 0) {
        ::close(fds[0]);
        // Whatever the writer throws ends here: the child never returns
        // into the test.
        TTargetOutcome o;
        try {
            o = detail::RunCase(target, folder, writer);
        } catch (const std::exception& e) {
            o.Message = std::string("exception out of the writer: ") + e.what();
            o.Code = -2;
        }
        std::string out;
        for (const std::string* field : {&o.Arrived, &o.Node, &o.Message, &o.Skip}) detail::WriteField(out, *field);
        detail::WriteField(out, std::to_string(o.Code));
        for (std::string_view rest = out; !rest.empty();) {
            ssize_t n = ::write(fds[1], rest.data(), rest.size());
            if (n <= 0) break;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string text;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || text.empty()) {
        TTargetOutcome died;
        died.Code = -1;
        return died;
    }
    std::string_view in = text;
    TTargetOutcome o;
    o.Arrived = detail::ReadField(in);
    o.Node = detail::ReadField(in);
    o.Message = detail::ReadField(in);
    o.Skip = detail::ReadField(in);
    o.Code = std::stoi(detail::ReadField(in));
    o.Path = TargetPath(target, folder);
    return o;
}

// How a writer reports a message of the safe writer (MivoEval: "Error: "
// before it and a line end after it).
using TMessageForm = std::function<std::string(const std::string& message)>;
inline std::string AsRaised(const std::string& message) { return message; }

// Runs `writer` on every kind of target, each in a folder of its own under
// `dir`, and checks what became of it: `written` arrives whole wherever it
// can be written (nothing on /dev/null; between the shell's own lines, and
// after what an appended file held, on standard output), every node stays
// what it was with its owner, mode, ACL, attributes and links, no temporary
// file is left beside the target, and the targets that must be refused (a
// read-only file, a link loop, a link into a missing folder, a closed
// standard output) are, with their old contents, exit code 1 and the safe
// writer's message in the writer's form. Cases the machine cannot run are
// reported as skipped.
inline void ExpectEveryTarget(const std::string& dir, const TTargetWriter& writer, const std::string& written,
                              const TMessageForm& form) {
    using T = TWriteTarget;
    enum class TArrival { Written, Old, Nothing, AroundShell, AppendedAroundShell };
    struct TCase {
        T Target;
        const char* Node;
        TArrival Arrival;
        int Refusal;  // 0, or the error number of the refusal (EACCES: read-only; EBADF: closed)
    };
    const TCase cases[] = {
        {T::Regular, "file 640", TArrival::Written, 0},
        {T::Link, "link to file 640", TArrival::Written, 0},
        {T::DanglingLink, "link to file 644", TArrival::Written, 0},
        {T::LinkLoop, "link to nothing", TArrival::Nothing, ELOOP},
        {T::LinkIntoMissingFolder, "link to nothing", TArrival::Nothing, ENOENT},
        {T::ReadOnly, "file 444", TArrival::Old, EACCES},
        {T::OtherUsersFile, "file 644", TArrival::Written, 0},
        {T::FileInReadOnlyFolder, "file 666", TArrival::Written, 0},
        {T::StickyFolderFile, "file 666", TArrival::Written, 0},
        {T::TwoLinks, "file 640", TArrival::Written, 0},
        {T::AclAndAttribute, "file 664", TArrival::Written, 0},
        {T::LongName, "file 644", TArrival::Written, 0},
        {T::Fifo, "fifo", TArrival::Written, 0},
        {T::DevNull, "char device", TArrival::Nothing, 0},
        {T::DevStdoutToPipe, "link to fifo", TArrival::Written, 0},
        {T::DevStdoutToSocket, "link to socket", TArrival::Written, 0},
        {T::DevStdoutClosed, "link to nothing", TArrival::Nothing, EBADF},
        {T::DevStdoutToFile, "file 640", TArrival::AroundShell, 0},
        {T::DevStdoutAppend, "file 640", TArrival::AppendedAroundShell, 0},
        {T::DevFdToFile, "file 640", TArrival::AroundShell, 0},
        {T::DevFdAppend, "file 640", TArrival::AppendedAroundShell, 0},
        {T::ProcFdToFile, "file 640", TArrival::AroundShell, 0},
        {T::ProcFdAppend, "file 640", TArrival::AppendedAroundShell, 0},
    };
    const std::string around = std::string(kShellBefore) + written + kShellAfter;
    int n = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(TargetName(c.Target));
        const std::string folder = dir + "/target" + std::to_string(n++);
        std::filesystem::create_directories(folder);
        const TTargetOutcome o = WriteToTarget(c.Target, folder, writer);
        if (!o.Skip.empty()) {
            std::printf("[  SKIPPED ] %s: %s\n", TargetName(c.Target), o.Skip.c_str());
            continue;
        }
        switch (c.Arrival) {
            case TArrival::Written: EXPECT_EQ(o.Arrived, written); break;
            case TArrival::Old: EXPECT_EQ(o.Arrived, kOldTargetText); break;
            case TArrival::Nothing: EXPECT_EQ(o.Arrived, ""); break;
            case TArrival::AroundShell: EXPECT_EQ(o.Arrived, around); break;
            case TArrival::AppendedAroundShell: EXPECT_EQ(o.Arrived, kOldTargetText + around); break;
        }
        EXPECT_EQ(o.Node, c.Node);
        std::string message;
        const std::string& path = o.Path;
        switch (c.Refusal) {
            case 0: break;
            case EACCES: message = Format(SFileReadOnly, path); break;
            case EBADF: message = Format(SFileClosedDescriptor, path); break;
            default: message = "Cannot write file \"" + path + "\": " + std::strerror(c.Refusal); break;
        }
        EXPECT_EQ(o.Message, c.Refusal == 0 ? "" : form(message));
        EXPECT_EQ(o.Code, c.Refusal == 0 ? 0 : 1);
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
    }
}

}  // namespace mivo::testing
