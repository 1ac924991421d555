// A QApplication that needs no display, whose events run whenever a test or a tour waits. Main thread.
#pragma once

#include <QApplication>

#include "ui/core/MainQueueBridge.h"

namespace test {

class OffscreenApplication {
public:
    OffscreenApplication(int& argc, char** argv);
    ~OffscreenApplication();

private:
    QApplication application_;
    ui::MainQueueBridge bridge_;
};

}  // namespace test
