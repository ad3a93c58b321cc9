// MivoEval: the command-line batch option evaluator.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "evaluator/EvalMain.h"
#include "model/Locale.h"

int main(int argc, char** argv) {
    // A reader that goes away makes the next write fail with "Broken pipe",
    // which ends the run with exit code 1 and the reason, instead of a
    // silent death by the signal.
    std::signal(SIGPIPE, SIG_IGN);
    mivo::InitLocaleFromEnvironment();
    std::vector<std::string> arguments(argv + 1, argv + argc);
    return mivo::EvalMain(arguments, std::cout, std::cerr);
}
