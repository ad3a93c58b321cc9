// A folder of a test's own for the files it writes: made fresh under the
// temporary folder (TMPDIR, else /tmp) with a unique name, and removed
// with everything in it when the object goes, also after a failed test.
//
// Every test program starts from ScratchMain.cpp, which makes one for the
// program and points TEST_TMPDIR and TMPDIR at it: ::testing::TempDir(),
// std::filesystem::temp_directory_path(), Qt and the programs a test runs
// all write there. Under ctest each test runs as a program of its own, so
// every test gets a folder of its own; no test writes a fixed name into the
// shared temporary folder, two runs never meet, and a run leaves nothing.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace mivo::testing {

class TScratchFolder {
public:
    // Makes "<temporary folder>/<prefix>-XXXXXX"; raises std::runtime_error
    // when it cannot. Others may enter it (mode 0755) as they may enter the
    // shared temporary folder, so that a program a test runs as another
    // user reaches the files it is given.
    explicit TScratchFolder(std::string_view prefix = "mivo-test") {
        std::string pattern = (Base() / (std::string(prefix) + "-XXXXXX")).string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (!::mkdtemp(buffer.data()))
            throw std::runtime_error("Cannot create a scratch folder \"" + pattern + "\": " + std::strerror(errno));
        path_ = buffer.data();
        ::chmod(path_.c_str(), 0755);
    }

    // Removes the folder and all in it, folders a test left without write
    // or search rights included; never raises.
    ~TScratchFolder() {
        std::error_code error;
        std::filesystem::remove_all(path_, error);
        if (!error) return;
        OpenUp(path_);
        std::filesystem::remove_all(path_, error);
    }

    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

    // The path of `name` inside the folder.
    std::string File(std::string_view name) const { return (path_ / name).string(); }

private:
    static std::filesystem::path Base() {
        const char* tmpdir = std::getenv("TMPDIR");
        return tmpdir && *tmpdir ? tmpdir : "/tmp";
    }

    // Gives the owner every right on `folder` and the folders below it, so
    // that their entries can be removed.
    static void OpenUp(const std::filesystem::path& folder) {
        ::chmod(folder.c_str(), 0700);
        std::error_code error;
        for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
            if (it->is_directory(error) && !it->is_symlink(error)) OpenUp(it->path());
    }

    std::filesystem::path path_;
};

}  // namespace mivo::testing
