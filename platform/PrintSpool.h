// The file a document printed to a file is written into before it takes
// its target's place (the PDF writer fills it by name; the finished
// document is read back through the spool's own descriptor).
//
// Where the system allows it the spool has no name in the folder at all:
// an unnamed file (O_TMPFILE) that the writer reaches through
// /proc/self/fd, so that a process killed while printing leaves nothing
// behind. Elsewhere it is a named file "mivo-print-XXXXXX.pdf" in the
// folder, removed when the spool goes.
#pragma once

#include <string>

namespace mivo {

class TPrintSpool {
public:
    TPrintSpool() = default;
    ~TPrintSpool();
    TPrintSpool(const TPrintSpool&) = delete;
    TPrintSpool& operator=(const TPrintSpool&) = delete;

    // Creates the spool in `folder`; false (errno says why) when it cannot.
    bool Open(const std::string& folder);

    // The name the spool is written through.
    const std::string& Name() const { return name_; }

    // Whether the spool has a name of its own in the folder.
    bool Named() const { return named_; }

    // The whole contents written so far; raises EFileError when reading
    // fails.
    std::string Contents() const;

    // Whether the file system under the spool has no room left.
    bool DiskFull() const;

private:
    bool OpenUnnamed(const std::string& folder);
    bool OpenNamed(const std::string& folder);

    int fd_ = -1;
    std::string name_;
    bool named_ = false;
};

}  // namespace mivo
