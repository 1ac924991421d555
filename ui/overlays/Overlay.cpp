/*
 * Drives showing and hiding with a single number, presence_, that runs between 0 and 1 and sets
 * opacity and position. present() and dismiss() start the fade, and the hooks let subclasses act
 * around it.
 */
#include "ui/overlays/Overlay.h"

#include <QEvent>

#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"
#include "ui/core/Layer.h"

namespace ui {
namespace {

constexpr std::chrono::milliseconds fadeDuration{220};

}  // namespace

Overlay::Overlay(QWidget* host, Placement placement)
    : View(host), placement_(placement), backdrop_(new View(this, theme::backdrop)), panel_(new View(this)) {
    hide();
    keepGestures(this);
    setAttribute(Qt::WA_NoMousePropagation);
    backdrop_->setObjectName("backdrop");
    resize(host->size());
    host->installEventFilter(this);
}

void Overlay::present() {
    // An overlay that mouse events pass through leaves the user's typing in the host undisturbed.
    if (!testAttribute(Qt::WA_TransparentForMouseEvents)) {
        endEditing(parentWidget());
    }
    resize(parentWidget()->size());
    raise();
    fadeTo(1, [this] { didPresent(); });
    show();
}

void Overlay::dismiss(std::function<void()> done) {
    if (std::exchange(dismissing_, true)) {
        return;
    }
    setInteractive(false);
    endEditing(this);
    willDismiss();
    // Subclasses still use their members and parent in didDismiss(), so the object has to survive
    // remove() until these calls return.
    fadeTo(0, [this, done = std::move(done)] {
        remove();
        didDismiss();
        call(done);
    });
}

void Overlay::fadeTo(double presence, Animation::Done done) {
    // Starting from the current value avoids a jump when a dismissal cuts in: from 0.4, half the
    // progress gives 0.2.
    const auto step = [this, from = presence_, presence](double progress) {
        presence_ = mix(from, presence, progress);
        layer(backdrop_).setOpacity(presence_);
        if (placement_ == Placement::center) {
            layer(panel_).setOpacity(presence_);
        }
        layoutSubviews();
    };
    fade_.start(fadeDuration, step, std::move(done), QEasingCurve::OutCubic);
}

void Overlay::layoutSubviews() {
    backdrop_->setGeometry(rect());
    // A sheet 200 high in a host 600 high has its top at 500 when presence is 0.5, and at 400 when
    // fully shown.
    const int top = placement_ == Placement::center ? (height() - panel_->height()) / 2
                                                    : height() - qRound(panel_->height() * presence_);
    panel_->move((width() - panel_->width()) / 2, top);
}

bool Overlay::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        resize(parentWidget()->size());
    }
    // The host still has to handle its own resize.
    return false;
}

}  // namespace ui
