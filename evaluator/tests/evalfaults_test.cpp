// Fault injection through the built MivoEval: an output file whose writing
// fails midway (the disk "fills up": a file-size limit of 1 KB, with the
// limit's signal ignored so that the write itself fails) must leave the
// previous file byte-identical and no temporary file behind, and the run
// must end with exit code 1 and the error.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/WriteTargets.h"

namespace {

namespace fs = std::filesystem;

const std::string kCarModel = std::string(MIVO_TEST_DATA) + "/eval/car.mvo";
const std::string kMivoEval = std::string(MIVO_BINARY_DIR) + "/evaluator/MivoEval";

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::set<std::string> Listing(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename().string());
    return names;
}

struct Result {
    std::string err;
    int code = -1;
};

// Runs MivoEval with a file-size limit of `limit_kb` KB (SIGXFSZ ignored,
// so an over-long write fails with EFBIG instead of killing the program).
// The streams go to a folder of their own, outside the limit's way.
Result RunLimited(const fs::path& streams, int limit_kb, const std::string& arguments) {
    const std::string err = (streams / "err").string();
    const std::string command = "bash -c \"trap '' XFSZ; ulimit -f " + std::to_string(limit_kb) + "; exec " +
                                kMivoEval + " " + arguments + " >/dev/null 2>" + err + "\"";
    const int status = std::system(command.c_str());
    return {Slurp(err), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class EvalFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(kMivoEval)) << "build MivoEval first: " << kMivoEval;
        std::string pattern = ::testing::TempDir() + "/evalfaults_XXXXXX";
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        root_ = fs::path(mkdtemp(buffer.data())).lexically_normal();
        fs::create_directory(root_ / "out");
        fs::create_directory(root_ / "streams");
    }
    void TearDown() override {
        std::error_code error;
        fs::remove_all(root_, error);
    }
    fs::path root_;
};

// Enough options that the evaluated output is far above 1 KB.
std::string ManyOptions(int n) {
    std::string names, price = "Price", safety = "Safety";
    for (int i = 0; i < n; ++i) {
        names += "\tOption" + std::to_string(i);
        price += i % 2 ? "\t1" : "\t2";
        safety += "\t" + std::to_string(1 + i % 3);
    }
    return names + "\n" + price + "\n" + safety + "\n";
}

}  // namespace

TEST_F(EvalFaults, AWriteThatFailsMidwayKeepsThePreviousOutputAndLeavesNoTemporaryFile) {
    const std::string in = (root_ / "in.tab").string();
    WriteText(in, ManyOptions(500));
    const fs::path out_dir = root_ / "out";
    const std::string previous = "\tOld\nCar\t1\nPrice\t1\nSafety\t1\n";
    for (const char* format : {"-tab", "-csv"}) {
        const std::string out = (out_dir / "result.txt").string();
        WriteText(out, previous);

        const Result r = RunLimited(root_ / "streams", 1, kCarModel + " " + in + " " + format + " " + out);
        EXPECT_EQ(r.code, 1) << format;
        EXPECT_EQ(r.err.rfind("Error: Cannot write file \"" + out + "\"", 0), 0u) << r.err;
        EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
        EXPECT_EQ(Slurp(out), previous) << format;
        EXPECT_EQ(Listing(out_dir), std::set<std::string>{"result.txt"}) << format;
    }
}

// MivoEval's output on every kind of target: the evaluated table arrives
// whole where it can be written, a read-only file is refused with exit
// code 1, and nothing is replaced by a plain file.
TEST_F(EvalFaults, OutputGoesWhereTheUserPoints) {
    const std::string in = (root_ / "in.tab").string();
    WriteText(in, ManyOptions(3));
    // The output the same run gives on an ordinary new file.
    const std::string expected_file = (root_ / "expected.tab").string();
    ASSERT_EQ(std::system((kMivoEval + " " + kCarModel + " " + in + " " + expected_file + " >/dev/null 2>&1").c_str()), 0);
    const std::string expected = Slurp(expected_file);
    ASSERT_FALSE(expected.empty());

    // The ordinary user of the read-only case reads the input and writes
    // its messages here.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    fs::permissions(root_ / "streams", fs::perms::all);
    const auto run = [&](const std::string& path) {
        // (Run in a child of its own.) Standard output stays the child's
        // own, for /dev/stdout.
        const std::string err_file = (root_ / "streams" / ("err" + std::to_string(::getpid()))).string();
        const int status = std::system((kMivoEval + " " + kCarModel + " " + in + " " + path + " 2>" + err_file).c_str());
        return mivo::testing::TWriterResult{Slurp(err_file), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    };
    mivo::testing::ExpectEveryTarget((root_ / "targets").string(), run, expected, [](const std::string& path) {
        return "Error: Cannot write file \"" + path + "\": the file is read-only.\n";
    });
}

// A reader that goes away before the end: exit code 1 and the reason, not
// a silent death by signal.
TEST_F(EvalFaults, ClosedPipeEndsWithExitCodeOne) {
    const std::string in = (root_ / "in.tab").string();
    WriteText(in, ManyOptions(20000));
    const std::string err = (root_ / "streams" / "err").string();
    const std::string fifo = (root_ / "out" / "pipe").string();
    const std::string command = "bash -c 'mkfifo " + fifo + "; head -c 10 <" + fifo + " >/dev/null & " + kMivoEval +
                                " " + kCarModel + " " + in + " " + fifo + " 2>" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Slurp(err), "Error: Cannot write file \"" + fifo + "\": Broken pipe\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

// Running out of memory while reading the options ends with a message that
// names the file, exit code 1, and no output written. (The sanitizers'
// shadow memory does not run under an address-space limit.)
TEST_F(EvalFaults, OutOfMemoryWhileReadingNamesTheFile) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space limit does not hold the sanitizers' memory";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "an address-space limit does not hold the sanitizers' memory";
#endif
#endif
    // Five million titles on one line: some hundreds of MB as a table.
    const std::string in = (root_ / "titles.tab").string();
    {
        std::ofstream file(in, std::ios::binary);
        char title[16];
        for (int i = 0; i < 5000000; ++i) {
            std::snprintf(title, sizeof title, "%st%07d", i ? "\t" : "", i);
            file << title;
        }
        file << '\n';
    }
    const std::string out = (root_ / "out" / "result.tab").string();
    const std::string err = (root_ / "streams" / "err").string();
    const std::string command = "bash -c 'ulimit -v 200000; exec " + kMivoEval + " " + kCarModel + " " + in + " " +
                                out + " 2>" + err + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_EQ(Slurp(err), "Error: Not enough memory to read file \"" + in + "\".\n");
    EXPECT_FALSE(fs::exists(out));
}
