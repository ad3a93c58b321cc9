#include "model/SafeFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/WriteTargets.h"

namespace mivo {
namespace {

namespace fs = std::filesystem;

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = ::testing::TempDir() + "safefile_test_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    // Names of the files in the folder.
    std::vector<std::string> Files() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    std::string dir_;
};

TEST_F(SafeFileTest, WritesReplacesAndReadsBack) {
    const std::string file = Path("out.txt");
    WriteFileAtomic(file, "first");
    EXPECT_EQ(ReadFile(file), "first");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    // The streaming writer, with chunks small and large.
    std::string big(200000, 'x');
    {
        TSafeFileWriter writer(file);
        writer.Write("a");
        writer.Write(big);
        writer.Write("b");
        EXPECT_EQ(ReadFile(file), "first");  // nothing visible before Commit
        writer.Commit();
    }
    EXPECT_EQ(ReadFile(file), "a" + big + "b");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteFileAtomic(file, "");
    EXPECT_EQ(ReadFile(file), "");
    EXPECT_EQ(Files(), std::vector<std::string>{"out.txt"});
}

TEST_F(SafeFileTest, WriterWithoutCommitLeavesTheTargetAlone) {
    const std::string file = Path("keep.txt");
    WriteFileAtomic(file, "old contents");
    {
        TSafeFileWriter writer(file);
        writer.Write("new contents that never land");
    }
    EXPECT_EQ(ReadFile(file), "old contents");
    EXPECT_EQ(Files(), std::vector<std::string>{"keep.txt"});

    {
        TSafeFileWriter writer(Path("never.txt"));
    }
    EXPECT_EQ(Files(), std::vector<std::string>{"keep.txt"});
}

TEST_F(SafeFileTest, WritesThroughSymbolicLinks) {
    WriteFileAtomic(Path("real.txt"), "old");
    fs::create_symlink("real.txt", Path("link.txt"));
    WriteFileAtomic(Path("link.txt"), "new");
    EXPECT_TRUE(fs::is_symlink(Path("link.txt")));
    EXPECT_EQ(ReadFile(Path("real.txt")), "new");
}

TEST_F(SafeFileTest, ErrorsNameTheFileAndTheReason) {
    try {
        ReadFile(Path("missing.txt"));
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + Path("missing.txt") + "\": No such file or directory");
    }
    EXPECT_THROW(ReadFile(dir_), EFileError);  // a folder is not a readable file

    try {
        WriteFileAtomic(Path("no/such/folder.txt"), "x");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot create file \"" + Path("no/such/folder.txt") + "\": No such file or directory");
    }

    // A folder in the target's place is not replaced.
    fs::create_directory(Path("sub"));
    WriteFileAtomic(Path("sub/inner.txt"), "inside");
    try {
        WriteFileAtomic(Path("sub"), "x");
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot replace file \"" + Path("sub") + "\": ", 0), 0u) << e.what();
    }
    EXPECT_EQ(ReadFile(Path("sub/inner.txt")), "inside");
    EXPECT_EQ(Files(), (std::vector<std::string>{"sub"}));
}

// A file the user may write in a folder the user may not write is written
// in place; the copy of its old contents goes to the temporary folder while
// the write lasts and is gone afterwards. (The super-user, whom folder
// permissions do not bind, runs it as "nobody".)
TEST_F(SafeFileTest, WritableFileInAReadOnlyFolderIsWrittenInPlace) {
    const mivo::testing::TReachableFolder reach(dir_);
    ASSERT_FALSE(reach.Path().empty());
    const std::string folder = reach.Path() + "/models";
    const std::string temp = reach.Path() + "/temp";
    const std::string file = folder + "/model.mvo";
    fs::create_directory(folder);
    fs::create_directory(temp);
    WriteFileAtomic(file, "old model");
    ::chmod(file.c_str(), 0666);
    ::chmod(folder.c_str(), 0555);
    if (::geteuid() == 0) (void)!::chown(temp.c_str(), mivo::testing::kNobody, mivo::testing::kNobody);
    const struct stat before = mivo::testing::detail::StatOf(file);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("TMPDIR", temp.c_str(), 1);
        if (!mivo::testing::detail::BecomeOrdinaryUser().empty()) ::_exit(4);
        try {
            TSafeFileWriter writer(file);
            writer.Write("new model");
            // The old contents wait in the temporary folder.
            int copies = 0;
            for (const auto& entry : fs::directory_iterator(temp)) copies += ReadFile(entry.path()) == "old model";
            if (copies != 1) ::_exit(2);
            writer.Commit();
        } catch (const EFileError&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ::chmod(folder.c_str(), 0755);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: refused, 2: no copy of the old contents, 4: cannot become nobody";
    EXPECT_EQ(ReadFile(file), "new model");
    EXPECT_EQ(mivo::testing::detail::StatOf(file).st_ino, before.st_ino);
    EXPECT_TRUE(fs::is_empty(temp));
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1);
}

// A file with a second link is written in place, its old contents kept
// beside it while the write lasts; both names see the new contents.
TEST_F(SafeFileTest, FileWithTwoLinksIsWrittenInPlace) {
    const std::string file = Path("model.mvo");
    WriteFileAtomic(file, "old model");
    fs::create_hard_link(file, Path("other.mvo"));
    {
        TSafeFileWriter writer(file);
        writer.Write("new model");
        const std::vector<std::string> names = Files();
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(ReadFile(Path(names[0])), "old model") << names[0];  // the hidden copy sorts first
        writer.Commit();
    }
    EXPECT_EQ(ReadFile(file), "new model");
    EXPECT_EQ(ReadFile(Path("other.mvo")), "new model");
    EXPECT_EQ(Files(), (std::vector<std::string>{"model.mvo", "other.mvo"}));
}

// A write that fails half-way (here: the file size limit, as on a full
// disk) leaves the old file byte-identical and no temporary file behind.
// The same for a file written in place (it has a second link): the old
// bytes are put back, in both names.
TEST_F(SafeFileTest, FailedWriteKeepsTheOldFileByteIdentical) {
    for (const bool in_place : {false, true}) {
        SCOPED_TRACE(in_place ? "in place" : "replaced");
        const std::string file = Path("model.mvo");
        std::string old_contents;
        for (int i = 0; i < 200; ++i) old_contents += "line " + std::to_string(i) + "\r\n";
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        WriteFileAtomic(file, old_contents);
        if (in_place) fs::create_hard_link(file, Path("other.mvo"));

        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit{4096, 4096};
            ::setrlimit(RLIMIT_FSIZE, &limit);
            int code = 1;
            try {
                WriteFileAtomic(file, std::string(100000, 'n'));
            } catch (const EFileError& e) {
                std::string message = e.what();
                code = message.rfind("Cannot write file \"" + file + "\": ", 0) == 0 ? 0 : 2;
            } catch (...) {
                code = 3;
            }
            ::_exit(code);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "1: no error, 2: wrong message, 3: wrong error class";
        EXPECT_EQ(ReadFile(file), old_contents);
        if (in_place) {
            EXPECT_EQ(ReadFile(Path("other.mvo")), old_contents);
            EXPECT_EQ(Files(), (std::vector<std::string>{"model.mvo", "other.mvo"}));
        } else {
            EXPECT_EQ(Files(), std::vector<std::string>{"model.mvo"});
        }
    }
}

// Every kind of target a user may name: what arrives, what stands there
// afterwards, and the message.
TEST_F(SafeFileTest, WritesToEveryKindOfTarget) {
    mivo::testing::ExpectEveryTarget(
        dir_,
        [](const std::string& path) {
            try {
                WriteFileAtomic(path, "new text\n");
                return mivo::testing::TWriterResult{"", 0};
            } catch (const EFileError& e) {
                return mivo::testing::TWriterResult{e.what(), 1};
            }
        },
        "new text\n", mivo::testing::AsRaised);
}

// The names of the program's own descriptors, recognised by the name
// alone; anything else is a name of a file.
TEST(SafeFileNames, DescriptorNames) {
    const std::pair<const char*, int> names[] = {
        {"/dev/stdin", 0},   {"/dev/stdout", 1},       {"/dev/stderr", 2},        {"/dev/fd/7", 7},
        {"/proc/self/fd/12", 12}, {"/dev/fd/", -1},    {"/dev/fd/1x", -1},        {"dev/stdout", -1},
        {"/dev/stdout/", -1}, {"/dev/fd/12345678901", -1}, {"/proc/1/fd/1", -1}, {"/dev/fd/-1", -1},
    };
    for (const auto& [name, fd] : names) EXPECT_EQ(DescriptorOfName(name), fd) << name;
}

// Asking whether a pipe has a reader never waits: nobody reads, the
// answer is an error at once; a reader there, a writer opened meanwhile
// finds it at once.
TEST_F(SafeFileTest, PipeReaderHoldAsksWithoutWaiting) {
    const std::string fifo = Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    try {
        TPipeReaderHold hold(fifo);
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()), Format(SFileNoReader, fifo));
    }
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    {
        TPipeReaderHold hold(fifo);
        WriteFileAtomic(fifo, "through");
    }
    char text[16] = {};
    EXPECT_EQ(::read(reader, text, sizeof text), 7);
    EXPECT_EQ(std::string(text), "through");
    ::close(reader);
    TPipeReaderHold plain(Path("no such file"));  // not a pipe: the writer's matter
}

// A pipe whose reader went away: the write fails with the reason, and the
// program goes on (no SIGPIPE ends it).
TEST_F(SafeFileTest, ClosedPipeIsAWriteError) {
    const std::string fifo = Path("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A reader that opens and at once closes the pipe.
    std::thread reader([&fifo] { ::close(::open(fifo.c_str(), O_RDONLY)); });
    try {
        TSafeFileWriter writer(fifo);
        reader.join();
        writer.Write(std::string(300000, 'x'));
        writer.Commit();
        ADD_FAILURE() << "no error";
    } catch (const EFileError& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write file \"" + fifo + "\": Broken pipe");
    }
    if (reader.joinable()) reader.join();
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// The super-user keeps the right to replace a read-only file, and the file
// keeps its mode bits.
TEST_F(SafeFileTest, ReplacedFileKeepsItsModeBits) {
    const std::string file = Path("ro.mvo");
    WriteFileAtomic(file, "old");
    ::chmod(file.c_str(), 0444);
    if (::geteuid() == 0) {
        WriteFileAtomic(file, "new");
        EXPECT_EQ(ReadFile(file), "new");
    } else {
        EXPECT_THROW(WriteFileAtomic(file, "new"), EFileError);
        ::chmod(file.c_str(), 0644);
        WriteFileAtomic(file, "new");
        ::chmod(file.c_str(), 0444);
    }
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// A save killed half-way leaves the old file as it was and nothing beside
// it: the new text is written into an unnamed file until it is whole.
TEST_F(SafeFileTest, KillMidSaveLeavesNothingBehind) {
    const std::string file = Path("big.mvo");
    WriteFileAtomic(file, "old model");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        TSafeFileWriter writer(file);
        const std::string block(1 << 20, 'm');
        writer.Write(block);
        writer.Write(block);
        (void)!::write(ready[1], "w", 1);  // half the file is written
        for (;;) writer.Write(block);     // until killed (or the disk is full)
    }
    ::close(ready[1]);
    char c;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(ReadFile(file), "old model");
    EXPECT_EQ(Files(), std::vector<std::string>{"big.mvo"});
}

}  // namespace
}  // namespace mivo
