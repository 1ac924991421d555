/*
 * Holds the sandbox for the whole run, so its folders outlast the tests.
 */
#include <gmock/gmock.h>

#include "tests/support/ProgramLogs.h"
#include "tests/support/Sandbox.h"

int main(int argc, char** argv) {
    const test::Sandbox sandbox;
    testing::InitGoogleMock(&argc, argv);
    test::showProgramLogsOnFailure();
    return RUN_ALL_TESTS();
}
