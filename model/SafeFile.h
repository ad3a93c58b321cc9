// Reading whole files, and writing files so that a failure never costs the
// previous contents.
//
// Every file the system produces is written through `TSafeFileWriter` (or
// its one-call form `WriteFileAtomic`). What happens depends on the target:
//
//  - A name of one of the program's own descriptors ("/dev/stdin",
//    "/dev/stdout", "/dev/stderr", "/dev/fd/N", "/proc/self/fd/N"),
//    recognised by the name alone as shells do, is written through that
//    descriptor at its current position (an append stays an append),
//    whatever it leads to: a file, a pipe, a socket, a terminal. What the
//    program printed itself through the standard streams is flushed first,
//    so lines arrive in the order they were made. A descriptor that is not
//    open for writing is refused (SFileClosedDescriptor).
//  - A symbolic link is followed to where it points, also where nothing
//    stands there yet (as a shell's ">" does); a loop, or a link into a
//    folder that does not exist, is refused with the system's reason and
//    the link is left alone.
//  - An existing target that is not a regular file (a pipe, a terminal or
//    another device) cannot be replaced: the data is written straight into
//    it, in order, with no temporary file. A name in /dev that does not
//    exist is refused: a plain file is never made there.
//  - A regular file that the user may not write is refused before
//    anything is written (SFileReadOnly).
//  - Otherwise the data goes to a new file in the target's folder: an
//    unnamed one where the file system offers it, so that a crash on the
//    way leaves nothing behind, else a hidden named one with a short name
//    (whatever the length of the target's name). Every write, the flush to
//    disk and the close are checked; only when all of them succeeded does
//    the new file replace the target, in one step. An existing target's
//    owner, group, mode, ACL and extended attributes are put on the new
//    file first.
//  - Where a new file cannot carry what the existing one has (it has other
//    hard links, it belongs to another user, its folder may not be
//    written, its attributes cannot be copied), the file is written in
//    place instead: its old contents are first copied aside (beside it, or
//    into the temporary folder, or /tmp, when its folder may not be
//    written), put back if the write fails, and the copy is removed once
//    the write is complete.
//
// On any failure no temporary file stays, the target keeps its old
// contents, and `EFileError` names the file and the operating system's
// reason (should the old contents of a file written in place fail to go
// back, their copy stays and the message says where, SFileBackupKept). A
// writer that is dropped before Commit has already sent what was
// written to a descriptor, pipe or device; a file is left as it was.
#pragma once

#include <string>
#include <string_view>

#include "model/RunTime.h"

struct stat;

namespace mivo {

// A file that could not be read or written.
class EFileError : public Exception {
public:
    using Exception::Exception;
};

inline constexpr const char* SFileReadOnly = "Cannot write file \"%s\": the file is read-only.";
inline constexpr const char* SFileClosedDescriptor =
    "Cannot write file \"%s\": the descriptor it names is not open for writing.";
inline constexpr const char* SFileNoDevice = "Cannot write file \"%s\": no such device.";
inline constexpr const char* SFileNoReader = "Cannot write file \"%s\": no program reads from the pipe.";
inline constexpr const char* SFileBackupKept = "%s (the old contents are kept in \"%s\")";

// The descriptor that `path` names by itself ("/dev/stdout" 1, "/dev/fd/7"
// 7, ...), or -1 for any other name.
int DescriptorOfName(const std::string& path);

// Raises EFileError SFileReadOnly when `path` (links followed) is an
// existing regular file that the user may not write.
void RefuseReadOnly(const std::string& path);

// Asks, without waiting, whether a named pipe has a reader. While alive it
// holds the pipe open for writing, so that a writer opened meanwhile finds
// the reader at once and the reader sees no end of data in between. Raises
// EFileError SFileNoReader when `path` is a pipe that nobody reads; any
// other target is left to the writer.
class TPipeReaderHold {
public:
    explicit TPipeReaderHold(const std::string& path);
    ~TPipeReaderHold();
    TPipeReaderHold(const TPipeReaderHold&) = delete;
    TPipeReaderHold& operator=(const TPipeReaderHold&) = delete;

private:
    int fd_ = -1;
};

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
    // Opens the descriptor or the device, creates the temporary file, or
    // keeps the copy of an existing file that is written in place; raises
    // EFileError when that fails or when the target is refused.
    explicit TSafeFileWriter(std::string path);
    ~TSafeFileWriter();

    TSafeFileWriter(const TSafeFileWriter&) = delete;
    TSafeFileWriter& operator=(const TSafeFileWriter&) = delete;

    // Appends bytes; raises EFileError when writing fails.
    void Write(std::string_view data);

    // Flushes, syncs and closes the temporary file and puts it in the
    // target's place (or, in place, removes the copy of the old contents).
    // Raises EFileError on failure (the target then keeps its old
    // contents). Nothing more may be written afterwards.
    void Commit();

    // The target's path as given.
    const std::string& Path() const { return path_; }

private:
    // Where the bytes go until Commit.
    enum class TMode {
        Descriptor,  // through a copy of one of the program's descriptors
        Direct,      // straight into a target that is not a regular file
        Unnamed,     // an unnamed temporary file, linked into place at the end
        Named,       // a hidden named temporary file, renamed at the end
        InPlace,     // into the existing file, its old contents copied aside
    };

    bool OpenDescriptor();
    bool OpenDirect();
    bool OpenUnnamed();
    void OpenNamed();
    bool MustWriteInPlace(const struct stat& old) const;
    bool CarryOver(const struct stat& old);
    void DropNewFile() noexcept;
    void OpenInPlace();
    void KeepOldContents();
    int CopyOldContentsInto(const std::string& folder);
    bool PutBackOldContents() noexcept;
    void LinkIntoPlace();
    void Flush();
    void Discard() noexcept;
    [[noreturn]] void Fail(const char* what, int error);

    std::string path_;         // as given, for messages
    std::string target_;       // the file actually written (links followed)
    std::string temp_path_;    // the named temporary file in the target's folder
    std::string backup_path_;  // the copy of the old contents while writing in place
    std::string kept_backup_;  // that copy, when putting it back failed
    std::string pending_;      // bytes not yet handed to the system
    TMode mode_ = TMode::Named;
    int fd_ = -1;
    bool committed_ = false;
};

}  // namespace mivo
