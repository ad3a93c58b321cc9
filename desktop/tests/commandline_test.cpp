// The desktop program's command line: what the parser makes of the
// arguments, the texts it answers with, and the program itself answering
// help, version and errors without a display, passing the toolkit's options
// on and opening a file named like an option after "--". Also the
// program's icon on its windows.
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <QApplication>
#include <QWidget>

#include "desktop/CommandLine.h"
#include "desktop/ProgramIcon.h"
#include "desktop/tests/ShellFixture.h"

namespace mivo::test {
namespace {

using Args = std::vector<std::string>;

// One row of the parser table: the arguments, then the request, files, toolkit arguments and error
// text expected of them; a case that parses cleanly expects an empty error.
struct TParseCase {
    const char* what;
    Args args;
    TCommandRequest request;
    Args files;
    Args toolkit;
    const char* error;
};

TEST(CommandLine, ParsesFilesOptionsAndTheToolkitsOptions) {
    const TParseCase cases[] = {
        {"nothing", {}, TCommandRequest::Open, {}, {}, ""},
        {"files in order", {"a.mvo", "b.xml"}, TCommandRequest::Open, {"a.mvo", "b.xml"}, {}, ""},
        {"help, short", {"-h"}, TCommandRequest::Help, {}, {}, ""},
        {"help, long, among files", {"a.mvo", "--help"}, TCommandRequest::Help, {"a.mvo"}, {}, ""},
        {"version, short", {"-v"}, TCommandRequest::Version, {}, {}, ""},
        {"version, long", {"--version"}, TCommandRequest::Version, {}, {}, ""},
        {"help wins over version", {"--version", "-h"}, TCommandRequest::Help, {}, {}, ""},
        {"toolkit options with values",
         {"-platform", "offscreen", "a.mvo", "-style", "Fusion"},
         TCommandRequest::Open,
         {"a.mvo"},
         {"-platform", "offscreen", "-style", "Fusion"},
         ""},
        {"toolkit options with two dashes, joined values and flags",
         {"--platform", "xcb", "-style=Fusion", "-reverse", "-display", ":1"},
         TCommandRequest::Open,
         {},
         {"--platform", "xcb", "-style=Fusion", "-reverse", "-display", ":1"},
         ""},
        {"a toolkit option's value may begin with a dash",
         {"-qwindowtitle", "-x", "a.mvo"},
         TCommandRequest::Open,
         {"a.mvo"},
         {"-qwindowtitle", "-x"},
         ""},
        {"-- ends the options", {"--", "-x", "--help", "-platform"}, TCommandRequest::Open, {"-x", "--help", "-platform"}, {}, ""},
        {"a lone dash is a file", {"-"}, TCommandRequest::Open, {"-"}, {}, ""},
        {"unknown option", {"a.mvo", "-x"}, TCommandRequest::Error, {}, {}, "unknown option '-x'"},
        {"unknown long option", {"--frobnicate"}, TCommandRequest::Error, {}, {}, "unknown option '--frobnicate'"},
        {"options are case-sensitive", {"--HELP"}, TCommandRequest::Error, {}, {}, "unknown option '--HELP'"},
        {"an error wins over help", {"--help", "-q"}, TCommandRequest::Error, {}, {}, "unknown option '-q'"},
        {"a toolkit option without its value", {"a.mvo", "-platform"}, TCommandRequest::Error, {}, {},
         "option '-platform' needs a value"},
        {"a joined value must not be empty", {"-style="}, TCommandRequest::Error, {}, {}, "unknown option '-style='"},
    };
    // Each case runs under its own trace, so a failing expectation names the case by its text.
    for (const TParseCase& c : cases) {
        SCOPED_TRACE(c.what);
        const TCommandLine line = TCommandLine::Parse(c.args);
        EXPECT_EQ(line.Request, c.request);
        EXPECT_EQ(line.Error, c.error);
        // For an error case the table leaves files and toolkit arguments empty and they are not
        // compared, so the parser may leave anything there once it has failed.
        if (c.request == TCommandRequest::Error) continue;
        EXPECT_EQ(line.Files, c.files);
        EXPECT_EQ(line.ToolkitArgs, c.toolkit);
    }
}

TEST(CommandLine, HelpNamesTheFileArgumentsAndTheOptionsThatMatter) {
    const std::string help = HelpText();
    // An rfind from position 0 can only match at the start, so this checks that the help text
    // begins with the usage line and a newline.
    EXPECT_EQ(help.rfind(UsageLine() + "\n", 0), 0u);
    // The item with a newline and two spaces around "--" checks that the end-of-options entry
    // starts its own indented line, not just that two dashes appear somewhere.
    for (const char* item : {"model-file", "-h, --help", "-v, --version", "\n  --  ", "-platform NAME", "-style NAME"})
        EXPECT_NE(help.find(item), std::string::npos) << item;
    EXPECT_EQ(VersionLine(), "Mivo 3.03");
}

// What a request writes to standard output and standard error.
struct TAnswer {
    // The status stays empty when the request is not answered on the spot and the program should
    // go on to open its windows.
    std::optional<int> status;
    std::string out;
    std::string err;
};

// Rewinds first, because the writer leaves the position after its last byte; closes the file at
// the end, so each temporary file can be read back only once.
std::string ReadBack(std::FILE* file) {
    std::rewind(file);
    std::string text;
    std::array<char, 256> buffer{};
    while (std::size_t n = std::fread(buffer.data(), 1, buffer.size(), file)) text.append(buffer.data(), n);
    std::fclose(file);
    return text;
}

TAnswer Answer(const Args& args) {
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    TAnswer answer;
    // Parsing and answering run in the test's own process, with the two temporary files standing
    // in for standard output and standard error.
    answer.status = AnswerWithoutWindow(TCommandLine::Parse(args), out, err);
    answer.out = ReadBack(out);
    answer.err = ReadBack(err);
    return answer;
}

TEST(CommandLine, AnswersHelpAndVersionOnStandardOutputAndErrorsOnStandardError) {
    const TAnswer help = Answer({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out, HelpText());
    EXPECT_EQ(help.err, "");

    const TAnswer version = Answer({"-v"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Mivo 3.03\n");

    // A bad option answers with status 2, writes nothing to standard output, and gives the
    // message, the usage line and a hint on standard error.
    const TAnswer error = Answer({"-x"});
    EXPECT_EQ(error.status, 2);
    EXPECT_EQ(error.out, "");
    EXPECT_EQ(error.err, "Mivo: unknown option '-x'\n" + UsageLine() + "\nTry 'Mivo --help' for more information.\n");

    // A plain file request is not answered here: no status, and nothing written to either stream.
    const TAnswer open = Answer({"a.mvo"});
    EXPECT_FALSE(open.status.has_value());
    EXPECT_EQ(open.out + open.err, "");
}

// The program itself, run without any display: the environment loses the
// display variables and the platform choice of the test run.
struct TRun {
    std::string out;
    std::string err;
    int status;
};

// The command changes into the folder, removes the display variables and the platform choice, adds
// any extra environment assignments, bounds the run at 120 seconds and sends both streams into
// files in a scratch folder; arguments go unquoted, so the shell splits them on spaces.
TRun RunMivo(const std::string& arguments, const std::string& folder = ".", const std::string& environment = "") {
    TScratchDir dir;
    const std::string command = "cd '" + folder + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM " +
                                environment + " timeout 120 '" + MIVO_BINARY_DIR + "/desktop/Mivo' " + arguments +
                                " >'" + dir.File("out") + "' 2>'" + dir.File("err") + "'";
    const int status = std::system(command.c_str());
    auto read = [&](const char* name) {
        std::ifstream in(dir.File(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // A run that did not exit normally, such as one ended by a signal, reports status -1.
    return {read("out"), read("err"), WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

TEST(CommandLine, TheProgramAnswersWithoutADisplay) {
    for (const char* option : {"--help", "-h"}) {
        const TRun run = RunMivo(option);
        EXPECT_EQ(run.status, 0) << option << run.err;
        EXPECT_EQ(run.out, HelpText()) << option;
        EXPECT_EQ(run.err, "") << option;
    }
    for (const char* option : {"--version", "-v"}) {
        const TRun run = RunMivo(option);
        EXPECT_EQ(run.status, 0) << option << run.err;
        EXPECT_EQ(run.out, "Mivo 3.03\n") << option;
    }
    // Two words make two arguments; standard error is searched rather than compared, so only the
    // message and the usage line that follows it are pinned.
    const TRun bad = RunMivo("--bogus model.mvo");
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_NE(bad.err.find("unknown option '--bogus'\n" + UsageLine() + "\n"), std::string::npos) << bad.err;
}

// With the toolkit's options for the platform and the style, a model named
// "-x" opens after "--" (and, as every model read, takes the name "-x.mvo");
// the program prints its window's caption and quits.
TEST(CommandLine, TheProgramPassesTheToolkitsOptionsOnAndOpensAFileNamedLikeAnOption) {
    TScratchDir dir;
    std::filesystem::copy_file(ExampleModel(), dir.Path() / "-x");
    // The offscreen platform lets the program start although the display variables are gone, and
    // "--" makes "-x" a file name rather than an option.
    const TRun run = RunMivo("-platform offscreen -style Fusion -- -x", dir.Path().string(), "MIVO_QUIT_AFTER_OPEN=1");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "Apartment [-x.mvo]\n");
}

TEST(ProgramIcon, EveryWindowShowsTheProgramsIconInEverySize) {
    // A GUI application must exist before icons and widgets can be made.
    EnsureGuiApplication();
    const QIcon icon = ProgramIcon();
    ASSERT_FALSE(icon.isNull());
    // Each size in the list must be one of the icon's exact sizes, not a scaled one.
    for (int size : ProgramIconSizes) EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
    QApplication::setWindowIcon(icon);
    QWidget window;
    EXPECT_FALSE(window.windowIcon().isNull());
    // Equal cache keys show that the window took the very icon set on the application.
    EXPECT_EQ(window.windowIcon().cacheKey(), icon.cacheKey());
}

}  // namespace
}  // namespace mivo::test
