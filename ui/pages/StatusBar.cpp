/*
 * Shows the wall clock's hours and minutes, and restarts its timer at each update.
 */
#include "ui/pages/StatusBar.h"

#include <QDateTime>

namespace ui {

StatusBar::StatusBar(QWidget* parent) : Label(parent, {}, boldFont(12), theme::text, Qt::AlignHCenter) {
    showTime();
}

void StatusBar::showTime() {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(platform::clock::wallNow().time_since_epoch());
    setText(QDateTime::fromMSecsSinceEpoch(sinceEpoch.count()).toString("HH:mm"));
    // At 12:34:50 this waits 10 s, until the minute changes.
    nextMinute_.start(1min - sinceEpoch % 1min, [this] { showTime(); });
}

}  // namespace ui
