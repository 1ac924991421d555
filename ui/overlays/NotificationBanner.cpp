/*
 * Keeps one frameless top-level view that is reused: announce() swaps the texts, moves it to the
 * top right corner and shows it, and either the timer or a click hides it again. The window's
 * title is read once, at construction.
 */
#include "ui/overlays/NotificationBanner.h"

#include <QScreen>

#include "ui/controls/Label.h"
#include "ui/core/Gestures.h"

namespace ui {
namespace {

constexpr QSize bannerSize{340, 80};
constexpr int margin = 14;
constexpr int textWidth = bannerSize.width() - 2 * margin;
constexpr std::chrono::seconds showTime{5};

}  // namespace

NotificationBanner::NotificationBanner(QWidget* appWindow)
    : View(nullptr, rgb(0x2C2C2E)),
      text_(new Label(this, {}, ui::font(14), Qt::white, Qt::AlignTop)),
      action_(new Label(this, {}, boldFont(12), theme::accent, Qt::AlignRight)) {
    setWindowFlags(Qt::ToolTip);
    setFixedSize(bannerSize);
    auto* heading = new Label(this, appWindow->windowTitle(), boldFont(12), theme::placeholderText);
    heading->setGeometry(margin, 8, textWidth, 20);
    // Both labels share one line: the heading stands on its left, the action on its right.
    action_->setGeometry(heading->geometry());
    text_->setMaxLines(2);
    text_->setGeometry(margin, 32, textWidth, 40);
    // The plain pointer is kept for later clicks, so the window has to outlive the banner.
    onTap(this, [this, appWindow] {
        hide();
        appWindow->showNormal();
        appWindow->activateWindow();
    });
}

void NotificationBanner::announce(const QString& text, const QString& actionTitle) {
    text_->setText(text);
    action_->setText(actionTitle);
    move(screen()->availableGeometry().topRight() + QPoint(-width() - margin, margin));
    show();
    timeout_.start(showTime, [this] { hide(); });
}

}  // namespace ui
