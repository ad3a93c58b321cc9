// Test support: writing to every kind of target a user may point a program
// at, and what became of it.
//
// `WriteToTarget` runs in a forked child: it prepares the target in a fresh
// folder, lets the given writer write to it and reports the bytes that
// arrived, what stands at the path afterwards, the writer's message and its
// exit code. Targets under /dev are made in a private mount namespace with a
// /dev of its own, so the machine's own /dev is never touched; a read-only
// file is written by an ordinary user (the child gives up the super-user's
// rights when it has them). Where the machine allows neither, the outcome
// says why in `Skip`. `ExpectEveryTarget` runs a writer on all of them.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

namespace mivo::testing {

enum class TWriteTarget { Regular, Link, ReadOnly, Fifo, DevNull, DevStdoutToPipe };

inline const char* TargetName(TWriteTarget target) {
    switch (target) {
        case TWriteTarget::Regular: return "regular file";
        case TWriteTarget::Link: return "link";
        case TWriteTarget::ReadOnly: return "read-only file";
        case TWriteTarget::Fifo: return "pipe";
        case TWriteTarget::DevNull: return "/dev/null";
        case TWriteTarget::DevStdoutToPipe: return "/dev/stdout to a pipe";
    }
    return "?";
}

struct TTargetOutcome {
    std::string Arrived;  // the bytes at the target (read back, or read from the pipe)
    std::string Node;     // "file 644", "link to file 644", "fifo", "char device"
    std::string Message;  // what the writer reported
    int Code = 0;         // the writer's exit code
    std::string Skip;     // why the case could not be run here
};

// What the writer did: its message (empty when none) and exit code.
struct TWriterResult {
    std::string Message;
    int Code = 0;
};
using TTargetWriter = std::function<TWriterResult(const std::string& path)>;

inline constexpr const char* kOldTargetText = "old contents\n";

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
    return prefix + "other";
}

// Drains `fd` on a thread of its own, so that a writer never blocks on a
// full pipe.
class TDrain {
public:
    explicit TDrain(std::function<int()> open) : thread_([this, open] {
        int fd = open();
        if (fd < 0) return;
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

// A /dev of this process's own, with a null device and stdout as links to
// the descriptors, as on a real system.
inline std::string EnterPrivateDev() {
    if (::geteuid() != 0) return "a private /dev needs the super-user's rights to make device nodes";
    if (::unshare(CLONE_NEWNS) != 0) return std::string("no private mount namespace: ") + std::strerror(errno);
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::mount("devtmp", "/dev", "tmpfs", 0, "mode=755") != 0)
        return std::string("cannot mount a private /dev: ") + std::strerror(errno);
    if (::mknod("/dev/null", S_IFCHR | 0666, makedev(1, 3)) != 0)
        return std::string("cannot make /dev/null: ") + std::strerror(errno);
    if (::symlink("/proc/self/fd/1", "/dev/stdout") != 0) return "cannot link /dev/stdout";
    return "";
}

// Gives up the super-user's rights for those of "nobody".
inline std::string BecomeOrdinaryUser() {
    if (::geteuid() != 0) return "";
    if (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 || ::setresuid(65534, 65534, 65534) != 0)
        return std::string("cannot become an ordinary user: ") + std::strerror(errno);
    return "";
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

inline TTargetOutcome RunCase(TWriteTarget target, const std::string& dir, const TTargetWriter& writer) {
    TTargetOutcome outcome;
    const std::string file = dir + "/target.out";
    auto put_old = [](const std::string& path, mode_t mode) {
        std::ofstream(path, std::ios::binary) << kOldTargetText;
        ::chmod(path.c_str(), mode);
    };
    switch (target) {
        case TWriteTarget::Regular: {
            put_old(file, 0640);
            TWriterResult r = writer(file);
            outcome = {Slurp(file), NodeAt(file), r.Message, r.Code, ""};
            break;
        }
        case TWriteTarget::Link: {
            put_old(dir + "/real.out", 0640);
            if (::symlink("real.out", file.c_str()) != 0) return {"", "", "", 0, "no symbolic link can be made here"};
            TWriterResult r = writer(file);
            outcome = {Slurp(dir + "/real.out"), NodeAt(file), r.Message, r.Code, ""};
            break;
        }
        case TWriteTarget::ReadOnly: {
            // A file the user may not write, in a folder where anyone may
            // create files.
            ::chmod(dir.c_str(), 0777);
            put_old(file, 0444);
            if (std::string why = BecomeOrdinaryUser(); !why.empty()) return {"", "", "", 0, why};
            TWriterResult r = writer(file);
            outcome = {Slurp(file), NodeAt(file), r.Message, r.Code, ""};
            break;
        }
        case TWriteTarget::Fifo: {
            ::mkfifo(file.c_str(), 0600);
            TDrain drain([&file] { return ::open(file.c_str(), O_RDONLY); });
            TWriterResult r = writer(file);
            outcome = {drain.Take(), NodeAt(file), r.Message, r.Code, ""};
            break;
        }
        case TWriteTarget::DevNull: {
            if (std::string why = EnterPrivateDev(); !why.empty()) return {"", "", "", 0, why};
            TWriterResult r = writer("/dev/null");
            outcome = {"", NodeAt("/dev/null"), r.Message, r.Code, ""};
            break;
        }
        case TWriteTarget::DevStdoutToPipe: {
            if (std::string why = EnterPrivateDev(); !why.empty()) return {"", "", "", 0, why};
            int fds[2];
            if (::pipe(fds) != 0) return {"", "", "", 0, "no pipe"};
            const int saved = ::dup(1);
            ::dup2(fds[1], 1);
            ::close(fds[1]);
            TDrain drain([&fds] { return fds[0]; });
            TWriterResult r = writer("/dev/stdout");
            ::dup2(saved, 1);  // the reader sees the end of the pipe
            ::close(saved);
            outcome = {drain.Take(), NodeAt("/dev/stdout"), r.Message, r.Code, ""};
            break;
        }
    }
    return outcome;
}

}  // namespace detail

// Runs the writer against a fresh target of the given kind in `dir` (an
// empty folder) in a child process, and reports the outcome.
inline TTargetOutcome WriteToTarget(TWriteTarget target, const std::string& dir, const TTargetWriter& writer) {
    int fds[2];
    if (::pipe(fds) != 0) return {"", "", "", 0, "no pipe"};
    pid_t child = ::fork();
    if (child < 0) return {"", "", "", 0, "cannot fork"};
    if (child == 0) {
        ::close(fds[0]);
        TTargetOutcome o = detail::RunCase(target, dir, writer);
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
    if (!WIFEXITED(status) || text.empty()) return {"", "", "", -1, ""};
    std::string_view in = text;
    TTargetOutcome o;
    o.Arrived = detail::ReadField(in);
    o.Node = detail::ReadField(in);
    o.Message = detail::ReadField(in);
    o.Skip = detail::ReadField(in);
    o.Code = std::stoi(detail::ReadField(in));
    return o;
}

// Runs `writer` on every kind of target, each in a folder of its own under
// `dir`, and checks what became of it: `written` arrives whole wherever it
// can be written (nothing on /dev/null), every node stays what it was, no
// temporary file is left beside the target, and a read-only file is
// refused, kept as it was, with exit code 1 and `refusal(path)` as the
// message. Cases the machine cannot run are reported as skipped.
inline void ExpectEveryTarget(const std::string& dir, const TTargetWriter& writer, const std::string& written,
                              const std::function<std::string(const std::string& path)>& refusal) {
    const std::pair<TWriteTarget, const char*> targets[] = {
        {TWriteTarget::Regular, "file 640"},  {TWriteTarget::Link, "link to file 640"},
        {TWriteTarget::ReadOnly, "file 444"}, {TWriteTarget::Fifo, "fifo"},
        {TWriteTarget::DevNull, "char device"}, {TWriteTarget::DevStdoutToPipe, "link to fifo"},
    };
    int n = 0;
    for (const auto& [target, node] : targets) {
        SCOPED_TRACE(TargetName(target));
        const std::string folder = dir + "/target" + std::to_string(n++);
        std::filesystem::create_directories(folder);
        const TTargetOutcome o = WriteToTarget(target, folder, writer);
        if (!o.Skip.empty()) {
            std::printf("[  SKIPPED ] %s: %s\n", TargetName(target), o.Skip.c_str());
            continue;
        }
        const bool refused = target == TWriteTarget::ReadOnly;
        EXPECT_EQ(o.Arrived, refused ? kOldTargetText : target == TWriteTarget::DevNull ? "" : written);
        EXPECT_EQ(o.Node, node);
        EXPECT_EQ(o.Message, refused ? refusal(folder + "/target.out") : "");
        EXPECT_EQ(o.Code, refused ? 1 : 0);
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_NE(entry.path().filename().string()[0], '.') << "left behind: " << entry.path();
    }
}

}  // namespace mivo::testing
