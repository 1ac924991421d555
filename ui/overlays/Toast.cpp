/*
 * Runs a queue for each host without storing one: the host's children are the queue, and begun_
 * tells the showing toast from the waiting ones. open() adds a toast and starts the first in line,
 * and didDismiss() starts the next.
 */
#include "ui/overlays/Toast.h"

#include <algorithm>

#include "ui/controls/Label.h"
#include "ui/core/Calls.h"
#include "ui/core/Text.h"

namespace ui {
namespace {

constexpr QMargins padding{16, 10, 16, 10};
constexpr int bottomMargin = 48;
constexpr int maxLines = 6;

int fontSize = 14;

}  // namespace

void Toast::open(QWidget* host, const QString& text, platform::Duration duration, Timing timing) {
    if (timing == Timing::atOnce) {
        for (Toast* earlier : pending(host)) {
            // Deleted without a fade, so didDismiss() does not run and start a waiting one.
            delete earlier;
        }
    }
    new Toast(host, text, duration);
    // When a toast is already showing it comes first, and begin() does nothing to it.
    pending(host).first()->begin();
}

void Toast::setFontSize(int size) {
    fontSize = size;
}

Toast::Toast(QWidget* host, const QString& text, platform::Duration duration)
    : Overlay(host, Placement::center), duration_(duration) {
    setInteractive(false);
    backdrop()->hide();
    auto* label = new Label(panel(), text, ui::font(fontSize), Qt::white, Qt::AlignHCenter);
    label->setMaxLines(maxLines);
    label->setGeometry({QPoint(padding.left(), padding.top()),
                        textSize(text, label->font(), std::max(1, width() * 3 / 4), maxLines)});
    panel()->resize(label->size().grownBy(padding));
    panel()->setBackgroundColor(theme::bezel);
    panel()->setCornerRadius(19);
}

QList<Toast*> Toast::pending(QWidget* host) {
    QList<Toast*> toasts;
    for (QObject* child : host->children()) {
        if (auto* toast = dynamic_cast<Toast*>(child); toast && !toast->isDismissing()) {
            // raise() moves a shown toast behind its siblings in children(). With C waiting, B
            // showing and D new, the order there is C, B, D; putting B in front keeps C from
            // starting early.
            toast->begun_ ? toasts.prepend(toast) : toasts.append(toast);
        }
    }
    return toasts;
}

void Toast::begin() {
    if (!std::exchange(begun_, true)) {
        present();
        after(this, duration_, [this] { dismiss(); });
    }
}

void Toast::didDismiss() {
    if (const QList<Toast*> waiting = pending(parentWidget()); !waiting.isEmpty()) {
        waiting.first()->begin();
    }
}

void Toast::layoutSubviews() {
    // Replaces the centering of Overlay. In a host 600 high, a panel 40 high has its top at 512.
    panel()->move((width() - panel()->width()) / 2, std::max(0, height() - panel()->height() - bottomMargin));
}

}  // namespace ui
