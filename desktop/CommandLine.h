// The desktop program's command line, read before the toolkit starts so
// that `--help` and `--version` need no window and no display:
//
//   Mivo [options] [model-file ...]
//
// `-h`/`--help` and `-v`/`--version` ask for a text on standard output and
// nothing else. The toolkit's own options (`-platform xcb`, `-style Fusion`,
// `-reverse`, ... also spelled with two dashes) are kept, with their values,
// for the application object; any other argument that begins with '-' is an
// error. `--` ends the options: every argument after it is a file, so a file
// named "-x" can be opened as `Mivo -- -x`. A lone "-" is a file name too.
// Plain strings in and out; nothing here needs the toolkit or a model.
#pragma once

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace mivo {

// What the command line asks for.
enum class TCommandRequest { Open, Help, Version, Error };

struct TCommandLine {
    TCommandRequest Request = TCommandRequest::Open;
    // The model files to open, in the order given.
    std::vector<std::string> Files;
    // The toolkit's options with their values, in the order given, for the
    // application object (which takes the program's name in front of them).
    std::vector<std::string> ToolkitArgs;
    // For an error: what is wrong ("unknown option '-x'").
    std::string Error;

    // Reads the arguments after the program's name. An unknown option or a
    // toolkit option without its value makes an error; otherwise help wins
    // over version, and either over opening files.
    static TCommandLine Parse(const std::vector<std::string>& args);
};

// "Usage: Mivo [options] [model-file ...]"
std::string UsageLine();
// The full help: the usage line, what the program does, the file arguments,
// the program's options and the toolkit options that matter.
std::string HelpText();
// "Mivo 3.03"
std::string VersionLine();

// Answers a request that needs no window: help or version on `out` (exit
// status 0), an error with the usage line on `err` (exit status 2). Returns
// no status when the program is to start and open the files.
std::optional<int> AnswerWithoutWindow(const TCommandLine& line, std::FILE* out, std::FILE* err);

}  // namespace mivo
