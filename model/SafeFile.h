// Reading whole files, and writing files so that a failure never costs the
// previous contents.
//
// Every file the system produces is written through `TSafeFileWriter` (or
// its one-call form `WriteFileAtomic`). Where the target is (or will be) a
// regular file, the data goes to a new temporary file in the target's
// folder: an unnamed one where the file system offers it, so that a crash
// on the way leaves nothing behind, else a hidden named one. Every write,
// the flush to disk and the close are checked; only when all of them
// succeeded is the temporary file put in the target's place, which replaces
// it in one step. On any failure the temporary file is removed, the target
// is left exactly as it was, and `EFileError` names the file and the
// operating system's reason.
//
// A target that already exists and that the user may not write (what
// opening it for writing would refuse: its mode bits for an ordinary user;
// the super-user keeps the right to replace it) is refused before anything
// is written, with "Cannot write file "<path>": the file is read-only.".
//
// A target that exists and is not a regular file once links are followed
// (a pipe, a terminal or another device, a socket) cannot be replaced: the
// data is written straight into it, in order, with no temporary file and
// no rename, so that results can be piped (for example to /dev/stdout).
// Write errors there (a reader that went away, a full device) are reported
// as any other. A writer that is dropped before Commit has then already
// sent what was written.
//
// A target that is a symbolic link is written through the link. A target
// that already exists keeps its permission bits; a new one gets the usual
// permissions of new files.
#pragma once

#include <string>
#include <string_view>

#include "model/RunTime.h"

namespace mivo {

// A file that could not be read or written.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* SFileReadOnly = "Cannot write file \"%s\": the file is read-only.";

// The whole contents of a file as bytes. A missing or unreadable file
// raises EFileError "Cannot open file \"<path>\": <reason>" (or "Cannot read
// file ..." when reading fails later).
std::string ReadFile(const std::string& path);

// ReadFile for a file that must be text in UTF-8 or an 8-bit code: a file
// in UTF-32 or UTF-16 raises EFileError SFileUtf32 (model/WideText.h) or
// SFileUtf16 (see RefuseUtf16).
std::string ReadTextFile(const std::string& path);

inline constexpr const char* SFileOutOfMemory = "Not enough memory to read file \"%s\".";

inline constexpr const char* SFileUtf16 =
    "Cannot read file \"%s\": the file is UTF-16 text and must be saved as UTF-8.";

// Raises EFileError SFileUtf16 when `head`, the first bytes of the file at
// `path`, is UTF-16 text: a byte-order mark of either order, or characters
// of the ASCII range in two-byte units (which no reader here would take for
// anything but garbage).
void RefuseUtf16(const std::string& path, std::string_view head);

// Writes `content` as the whole new contents of `path` (see above).
void WriteFileAtomic(const std::string& path, std::string_view content);

// Streaming form: create, Write as often as needed, then Commit. Destroying
// a writer that was not committed (an error on the way) removes the
// temporary file and leaves the target untouched.
class TSafeFileWriter {
public:
    // Creates the temporary file (or opens a non-regular target); raises
    // EFileError when that fails or when the target is read-only.
    explicit TSafeFileWriter(std::string path);
    ~TSafeFileWriter();

    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

    // Appends bytes; raises EFileError when writing fails.
    void Write(std::string_view data);

    // Flushes, syncs and closes the temporary file and puts it in the
    // target's place. Raises EFileError on failure (the target is then
    // unchanged). Nothing more may be written afterwards.
    void Commit();

    // The target's path as given.
    const std::string& Path() const { return path_; }

private:
    // Where the bytes go until Commit.
    enum class TMode {
        Direct,   // straight into a target that is not a regular file
        Unnamed,  // an unnamed temporary file, linked into place at the end
        Named,    // a hidden named temporary file, renamed at the end
    };

    bool OpenDirect();
    void RefuseReadOnly() const;
    bool OpenUnnamed();
    void OpenNamed();
    void KeepPermissions();
    void LinkIntoPlace();
    void Flush();
    void Discard() noexcept;
    [[noreturn]] void Fail(const char* what, int error);

    std::string path_;       // as given, for messages
    std::string target_;     // the file actually replaced (links resolved)
    std::string temp_path_;  // the named temporary file in the target's folder
    std::string pending_;    // bytes not yet handed to the system
    TMode mode_ = TMode::Named;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace mivo
