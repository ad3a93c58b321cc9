/*
 * Turns the program's arguments into a TCommandLine: model files to open, toolkit options passed
 * on unchanged, or a request for help, the version, or an error. Parse walks the arguments once;
 * an unknown option or a value option at the end stops it at once with an error. Help and version
 * are only noted during the walk and chosen afterwards, so a later error still wins.
 * AnswerWithoutWindow then handles every request except Open by writing to the given streams and
 * returning an exit code.
 */
#include "desktop/CommandLine.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "desktop/Version.h"

namespace mivo {

namespace {

// The options the toolkit's application object takes (its window system,
// style and session options), by the name after the first dash: those
// followed by a value and those that stand alone. A name with '=' takes its
// value in the same argument ("-style=Fusion").
constexpr std::array<std::string_view, 17> ToolkitOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "style", "stylesheet",
    "qwindowgeometry", "geometry", "qwindowtitle", "title", "qwindowicon", "icon",
    "session", "display", "name", "visual", "qmljsdebugger"};
// Prefixes of names that carry their value after '=', matched by HasJoinedValue.
constexpr std::array<std::string_view, 3> ToolkitOptionsWithJoinedValue = {"style=", "stylesheet=", "qmljsdebugger="};
constexpr std::array<std::string_view, 7> ToolkitFlags = {"reverse", "testability", "widgetcount", "nograb",
                                                         "dograb",  "qdebug",      "qdevel"};

template <std::size_t N>
bool Contains(const std::array<std::string_view, N>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// The option's name without its dashes: the toolkit takes "-style" and
// "--style" alike.
std::string_view ToolkitName(std::string_view arg) {
    // Parse calls this only for arguments of at least two characters that begin with '-':
    // "--style" and "-style" both give "style".
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    return arg;
}

bool HasJoinedValue(std::string_view name) {
    return std::any_of(ToolkitOptionsWithJoinedValue.begin(), ToolkitOptionsWithJoinedValue.end(),
                       [name](std::string_view prefix) { return name.size() > prefix.size() && name.starts_with(prefix); });
}

TCommandLine Failed(std::string error) {
    TCommandLine line;
    line.Request = TCommandRequest::Error;
    line.Error = std::move(error);
    return line;
}

}  // namespace

TCommandLine TCommandLine::Parse(const std::vector<std::string>& args) {
    TCommandLine line;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // An argument after "--", a single "-", an empty argument, and anything not starting with
        // '-' are all files.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            line.Files.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "-h" || arg == "--help") {
            help = true;
        } else if (arg == "-v" || arg == "--version") {
            version = true;
        } else if (const std::string_view name = ToolkitName(arg); Contains(ToolkitOptionsWithValue, name)) {
            // The value is the next argument, whatever it begins with: "-style" "Fusion" both go
            // to ToolkitArgs, and "-style" as the last argument is an error.
            if (i + 1 == args.size()) return Failed("option '" + arg + "' needs a value");
            line.ToolkitArgs.push_back(arg);
            line.ToolkitArgs.push_back(args[++i]);
        } else if (Contains(ToolkitFlags, name) || HasJoinedValue(name)) {
            line.ToolkitArgs.push_back(arg);
        } else {
            return Failed("unknown option '" + arg + "'");
        }
    }
    // Help outranks version when both are given; with neither, the default request from
    // TCommandLine stays.
    if (help)
        line.Request = TCommandRequest::Help;
    else if (version)
        line.Request = TCommandRequest::Version;
    return line;
}

std::string UsageLine() { return "Usage: Mivo [options] [model-file ...]"; }

std::string HelpText() {
    return UsageLine() +
           "\n"
           "Program for multiattribute decision making: opens a window for every\n"
           "model file named that exists.\n"
           "\n"
           "Arguments:\n"
           "  model-file          a model to open: a Mivo model (.mvo), a Pelk model\n"
           "                      (.xml) or a Wox interchange file (.wox); files that\n"
           "                      do not exist are skipped\n"
           "\n"
           "Options:\n"
           "  -h, --help          show this help and exit\n"
           "  -v, --version       show the program's version and exit\n"
           "  --                  end of the options: every argument after it is a\n"
           "                      file, even one that begins with '-'\n"
           "  -platform NAME      the window system to show the windows on (xcb,\n"
           "                      wayland, offscreen, ...)\n"
           "  -style NAME         the style of the windows (Fusion, Windows, ...)\n"
           "\n"
           "The toolkit's other options (-display, -geometry, -reverse,\n"
           "-stylesheet, -platformtheme, ...) are accepted too.\n";
}

std::string VersionLine() { return "Mivo " + VersionText(ProgramMajorVersion, ProgramMinorVersion); }

// nullopt tells the caller to open windows. Help and version return 0, or 1 when flushing the
// output fails; errors return 2.
std::optional<int> AnswerWithoutWindow(const TCommandLine& line, std::FILE* out, std::FILE* err) {
    switch (line.Request) {
        case TCommandRequest::Open:
            return std::nullopt;
        case TCommandRequest::Help:
            std::fputs(HelpText().c_str(), out);
            return std::fflush(out) == 0 ? 0 : 1;
        case TCommandRequest::Version:
            std::fprintf(out, "%s\n", VersionLine().c_str());
            return std::fflush(out) == 0 ? 0 : 1;
        case TCommandRequest::Error:
            std::fprintf(err, "Mivo: %s\n%s\nTry 'Mivo --help' for more information.\n", line.Error.c_str(),
                         UsageLine().c_str());
            return 2;
    }
    // Reached only for a request value outside the listed enumerators.
    return 2;
}

}  // namespace mivo
