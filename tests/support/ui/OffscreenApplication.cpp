#include "tests/support/ui/OffscreenApplication.h"

#include "tests/support/Wait.h"

namespace test {
namespace {

char** withoutDisplay(char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return argv;
}

void pumpQt() {
    QApplication::processEvents();
    // Without a running event loop Qt would never honour deleteLater().
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

OffscreenApplication::OffscreenApplication(int& argc, char** argv)
    : application_(argc, withoutDisplay(argv)) {
    setEventPump(pumpQt);
}

OffscreenApplication::~OffscreenApplication() {
    setEventPump({});
}

}  // namespace test
