// Fault injection through the built MivoEval: an output file whose writing
// fails midway (the disk "fills up": a file-size limit of 1 KB, with the
// limit's signal ignored so that the write itself fails) must leave the
// previous file byte-identical and no temporary file behind, and the run
// must end with exit code 1 and the error.
#include <gtest/gtest.h>

#include <fcntl.h>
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
// whole where it can be written, the targets that must be refused are,
// with exit code 1, and nothing is replaced by a plain file. The cases that
// "nobody" writes run a copy of MivoEval and its files from a folder that
// user can reach, whatever the folder of the checkout.
TEST_F(EvalFaults, OutputGoesWhereTheUserPoints) {
    const mivo::testing::TReachableFolder reach(root_.string());
    ASSERT_FALSE(reach.Path().empty()) << "no folder another user may reach";
    const fs::path base = reach.Path();
    const std::string program = (base / "MivoEval").string();
    const std::string model = (base / "car.mvo").string();
    const std::string in = (base / "in.tab").string();
    fs::copy_file(kMivoEval, program);
    fs::copy_file(kCarModel, model);
    WriteText(in, ManyOptions(3));
    fs::create_directory(base / "streams");
    fs::permissions(base / "streams", fs::perms::all);
    for (const std::string& file : {program, model, in})
        fs::permissions(file, fs::perms::others_read | fs::perms::group_read, fs::perm_options::add);
    // The output the same run gives on an ordinary new file.
    const std::string expected_file = (root_ / "expected.tab").string();
    ASSERT_EQ(std::system((program + " " + model + " " + in + " " + expected_file + " >/dev/null 2>&1").c_str()), 0);
    const std::string expected = Slurp(expected_file);
    ASSERT_FALSE(expected.empty());

    const auto run = [&](const std::string& path) {
        // (Run in a child of its own.) Standard output stays the child's
        // own, for /dev/stdout.
        const std::string err_file = (base / "streams" / ("err" + std::to_string(::getpid()))).string();
        const int status = std::system((program + " " + model + " " + in + " " + path + " 2>" + err_file).c_str());
        return mivo::testing::TWriterResult{Slurp(err_file), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
    };
    mivo::testing::ExpectEveryTarget((root_ / "targets").string(), run, expected,
                                     [](const std::string& message) { return "Error: " + message + "\n"; });
}

// Runs MivoEval with `arguments` and standard output on `out`, standard
// error on `err` (a descriptor each); returns the wait status.
int RunOnDescriptors(const std::vector<std::string>& arguments, int out, int err) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv{const_cast<char*>(kMivoEval.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(kMivoEval.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

// Progress lines and results into one log keep the order they were made in:
// the results come after the line that announces them, between the shell's
// own lines, and an appended log keeps what it held.
TEST_F(EvalFaults, VerboseLinesAndResultsKeepTheirOrderOnStandardOutput) {
    const std::string in = (root_ / "in.tab").string();
    WriteText(in, ManyOptions(3));
    const std::string expected_file = (root_ / "expected.tab").string();
    ASSERT_EQ(std::system((kMivoEval + " " + kCarModel + " " + in + " " + expected_file + " >/dev/null 2>&1").c_str()), 0);
    const std::string results = Slurp(expected_file);
    for (const char* redirect : {">", ">>"}) {
        SCOPED_TRACE(redirect);
        const std::string log = (root_ / "log.txt").string();
        WriteText(log, "kept\n");
        const std::string command = "{ echo '# header'; " + kMivoEval + " -verbose " + kCarModel + " " + in +
                                    " /dev/stdout; echo '# footer'; } " + redirect + " " + log;
        ASSERT_EQ(std::system(command.c_str()), 0);
        const std::string text = Slurp(log);
        const std::string start = std::string(redirect) == ">>" ? "kept\n# header\nProgram settings:\n"
                                                                 : "# header\nProgram settings:\n";
        EXPECT_EQ(text.rfind(start, 0), 0u) << text;
        const std::size_t announced = text.find("Output file format settings: ");
        ASSERT_NE(announced, std::string::npos) << text;
        const std::size_t after = text.find('\n', announced) + 1;
        EXPECT_EQ(text.substr(after, results.size()), results);
        EXPECT_EQ(text.substr(after + results.size()), "Saved options: 3\n# footer\n");
    }
}

// A reader that is gone before MivoEval writes: whichever line it writes
// (progress, results, or its message on standard error too), the run ends
// with "Broken pipe" where it can still say so, and exit code 1, never by
// the signal.
TEST_F(EvalFaults, AReaderThatIsGoneEndsTheRunWithExitCodeOne) {
    const std::string in = (root_ / "in.tab").string();
    WriteText(in, ManyOptions(3));
    const std::string err_file = (root_ / "streams" / "err").string();
    struct TCase {
        std::vector<std::string> Arguments;
        bool ErrorsIntoThePipe;
        std::string Message;
    };
    const TCase cases[] = {
        {{"-verbose", kCarModel, in, "/dev/stdout"}, false, "Error: Cannot write to standard output: Broken pipe\n"},
        {{kCarModel, in, "/dev/stdout"}, false, "Error: Cannot write file \"/dev/stdout\": Broken pipe\n"},
        {{"-verbose", kCarModel, in, (root_ / "out" / "r.tab").string()}, true, ""},
        {{kCarModel, in, "/dev/stdout"}, true, ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Arguments.front() + (c.ErrorsIntoThePipe ? " 2>&1" : ""));
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ::close(fds[0]);  // the reader is gone
        const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int status = RunOnDescriptors(c.Arguments, fds[1], c.ErrorsIntoThePipe ? fds[1] : err);
        ::close(fds[1]);
        ::close(err);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 1);
        EXPECT_EQ(Slurp(err_file), c.Message);
    }
}

// A file with a second link is written in place; a write that fails there
// midway (the disk "fills up") puts the old bytes back, in both names, and
// leaves no copy behind.
TEST_F(EvalFaults, AFailedWriteInPlaceKeepsTheOldBytes) {
    const std::string in = (root_ / "in.tab").string();
    WriteText(in, ManyOptions(500));
    const fs::path out_dir = root_ / "out";
    const std::string out = (out_dir / "result.txt").string();
    const std::string previous = "\tOld\nCar\t1\nPrice\t1\nSafety\t1\n";
    WriteText(out, previous);
    fs::create_hard_link(out, out_dir / "other.txt");
    const Result r = RunLimited(root_ / "streams", 1, kCarModel + " " + in + " " + out);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("File too large"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(out), previous);
    EXPECT_EQ(Slurp((out_dir / "other.txt").string()), previous);
    EXPECT_EQ(fs::hard_link_count(out), 2u);
    EXPECT_EQ(Listing(out_dir), (std::set<std::string>{"other.txt", "result.txt"}));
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
