// The start of every test program: the tests run with a scratch folder of
// the program's own as their temporary folder (see ScratchFolder.h).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>

#include "tests/support/ScratchFolder.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    try {
        // A local, not a static: a child a test forks and that calls exit()
        // leaves the folder to its parent.
        const mivo::testing::TScratchFolder scratch;
        ::setenv("TEST_TMPDIR", scratch.Path().c_str(), 1);
        ::setenv("TMPDIR", scratch.Path().c_str(), 1);
        return RUN_ALL_TESTS();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
