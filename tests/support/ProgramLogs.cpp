#include "tests/support/ProgramLogs.h"

#include <iostream>

#include <gtest/gtest.h>

#include "standins/base/ChildLog.h"

namespace test {
namespace {

class ProgramLogPrinter : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { shown_ = false; }

    // At the failure itself, while the programs still run and the stand-ins have not cleaned up.
    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.failed() || shown_) {
            return;
        }
        shown_ = true;
        if (const std::string logs = standins::ChildLog::book(); !logs.empty()) {
            std::cout << "What the programs of this test said, up to this failure:\n" << logs << std::flush;
        }
    }

    bool shown_ = false;
};

}  // namespace

void showProgramLogsOnFailure() {
    testing::UnitTest::GetInstance()->listeners().Append(new ProgramLogPrinter);
}

}  // namespace test
