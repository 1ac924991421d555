/*
 * Runs the widget tests without a display, and turns each reported picture fault into a test
 * failure.
 */
#include <gmock/gmock.h>

#include "tests/support/ProgramLogs.h"
#include "tests/support/Sandbox.h"
#include "tests/support/ui/OffscreenApplication.h"
#include "ui/pictures/Pictures.h"

int main(int argc, char** argv) {
    const test::Sandbox sandbox;
    // Takes the test flags out of argv before Qt reads it.
    testing::InitGoogleMock(&argc, argv);
    test::showProgramLogsOnFailure();
    const test::OffscreenApplication application(argc, argv);
    ui::setPictureFaultHandler([](const QString& fault) { ADD_FAILURE() << fault.toStdString(); });
    return RUN_ALL_TESTS();
}
