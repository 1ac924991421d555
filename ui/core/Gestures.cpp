/*
 * Recognises taps, long presses, pans and pinches from the mouse events of whole windows. Handlers
 * are stored in Gesture objects that are children of their widgets, and one Arena, installed as
 * the application's event filter, looks for them from the widget under the mouse outwards. A press
 * starts the long-press timer; moving beyond the slop looks for a pan, and a release without
 * either is a tap. Once a long press or a pan claims the press, the widgets get no more of its
 * mouse events.
 */
#include "ui/core/Gestures.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <QWindow>
#include <cmath>

#include "platform/core/Timer.h"
#include "ui/core/Calls.h"

namespace ui {
namespace {

constexpr int slop = 8;
constexpr std::chrono::milliseconds longPressDelay{500};
/// A mouse that has rested this long before it lets go throws nothing.
constexpr quint64 restMs = 80;
// Two notches give 1.1 * 1.1 = 1.21.
constexpr double pinchPerWheelNotch = 1.1;
constexpr char keepsTapsProperty[] = "keepsTaps";
constexpr char keepsGesturesProperty[] = "keepsGestures";

// Owned by its widget, so deleting either one ends the gesture. The functions below each fill one
// handler, and a search looks for the one it needs.
struct Gesture : QObject {
    using QObject::QObject;
    QWidget* widget() const { return static_cast<QWidget*>(parent()); }

    TapHandler tap;
    std::function<void()> longPress;
    PanHandler pan;
    PanFilter panFilter;
    PinchHandler pinch;
};

/// The innermost gesture that `wanted` accepts, from `target` outwards.
Gesture* findGesture(QWidget* target, const std::function<bool(const Gesture&)>& wanted,
                     bool forTap = false) {
    for (QWidget* widget = target; widget; widget = widget->parentWidget()) {
        for (QObject* child : widget->children()) {
            // A disabled widget's gestures are passed over, but the search goes on to its parents.
            // Among several matches on one widget, the one added first wins.
            if (auto* gesture = dynamic_cast<Gesture*>(child);
                gesture && widget->isEnabled() && wanted(*gesture)) {
                return gesture;
            }
        }
        // Checked after the widget's own gestures, so a widget that keeps gestures still gets its
        // own; only those of its parents are cut off.
        if (widget->property(keepsGesturesProperty).toBool() ||
            (forTap && widget->property(keepsTapsProperty).toBool())) {
            break;
        }
    }
    return nullptr;
}

QWidget* widgetAt(const QWindow* window, const QPointF& position) {
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window) {
            QWidget* child = top->childAt(position.toPoint());
            return child ? child : top;
        }
    }
    return nullptr;
}

// Sees each mouse event at its window, before any widget does, and decides which gesture it belongs to.
class Arena : public QObject {
public:
    static void install() {
        // Its parent is the application, so it goes with it, and the QPointer then lets a new
        // application get a new one.
        static QPointer<Arena> arena;
        if (!arena) {
            arena = new Arena;
            arena->setParent(qApp);
            qApp->installEventFilter(arena);
        }
    }

protected:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        const QEvent::Type type = event->type();
        const bool isMouse = type == QEvent::MouseButtonPress || type == QEvent::MouseMove ||
                             type == QEvent::MouseButtonRelease;
        if (!receiver->isWindowType()) {
            // The window's event comes first and may claim the press; the same event on its way to
            // a widget is then swallowed here.
            return isMouse && claimed_;
        }
        const auto* window = static_cast<QWindow*>(receiver);
        if (type == QEvent::Wheel) {
            return pinch(window, *static_cast<QWheelEvent*>(event));
        }
        if (isMouse) {
            track(window, *static_cast<QMouseEvent*>(event));
        }
        return false;
    }

private:
    void track(const QWindow* window, const QMouseEvent& event) {
        if (event.type() == QEvent::MouseMove) {
            if (event.buttons() & Qt::LeftButton) {
                drag(event);
            }
        } else if (event.button() == Qt::LeftButton) {
            event.type() == QEvent::MouseButtonPress ? press(window, event) : release(event);
        }
    }

    void press(const QWindow* window, const QMouseEvent& event) {
        target_ = widgetAt(window, event.position());
        // Global positions, so the translation stays right even if a handler moves the widget
        // under the mouse.
        origin_ = last_ = event.globalPosition().toPoint();
        lastMs_ = event.timestamp();
        velocity_ = {};
        claimed_ = moved_ = false;
        pan_ = nullptr;
        longPress_.start(longPressDelay, [this] {
            if (Gesture* gesture = findGesture(target_, [](const Gesture& g) { return !!g.longPress; })) {
                claim();
                call(gesture->longPress);
            }
        });
    }

    void drag(const QMouseEvent& event) {
        const QPoint position = event.globalPosition().toPoint();
        // Events with the same timestamp would divide by zero. Their distance is not lost, as
        // last_ stays and the next later event covers it.
        if (event.timestamp() > lastMs_) {
            const double seconds = static_cast<double>(event.timestamp() - lastMs_) / 1000;
            // Averages with the earlier value to smooth out jitter: 8 pixels in 16 ms are 500 per
            // second, so from rest the first result is 250 and the next, at the same speed, 375.
            velocity_ = (velocity_ + QPointF(position - last_) / seconds) / 2;
            lastMs_ = event.timestamp();
            last_ = position;
        }
        const QPoint translation = position - origin_;
        if (pan_) {
            report(GesturePhase::changed, position);
        } else if (!moved_ && !claimed_ && translation.manhattanLength() > slop) {
            // Set even if no pan accepts the move, so the choice is made once per press and the
            // release is no longer a tap. A move of (5, 3) is still within the slop of 8; (5, 4)
            // is not.
            moved_ = true;
            longPress_.cancel();
            pan_ = findGesture(target_, [&](const Gesture& g) {
                return g.pan && (!g.panFilter || g.panFilter(translation));
            });
            if (pan_) {
                claim();
                report(GesturePhase::began, position);
                // The same position again as a change, so a handler that only prepares itself at
                // the start still gets the distance already covered.
                report(GesturePhase::changed, position);
            }
        }
    }

    void release(const QMouseEvent& event) {
        longPress_.cancel();
        const QPoint position = event.globalPosition().toPoint();
        // With the last move at 1000 ms, a release at 1080 keeps its velocity and one at 1081 has
        // none.
        if (event.timestamp() > lastMs_ + restMs) {
            velocity_ = {};
        }
        if (pan_) {
            report(GesturePhase::ended, position);
            pan_ = nullptr;
        } else if (!moved_ && !claimed_) {
            if (Gesture* gesture = findGesture(
                    target_, [](const Gesture& g) { return !!g.tap; }, true)) {
                call(gesture->tap, gesture->widget()->mapFromGlobal(position));
            }
        }
        // claimed_ stays set until the next press, because the widget's copy of this release is
        // still to come and must be swallowed.
        target_ = nullptr;
    }

    bool pinch(const QWindow* window, const QWheelEvent& event) {
        if (!(event.modifiers() & Qt::ControlModifier)) {
            return false;
        }
        QWidget* target = widgetAt(window, event.position());
        if (Gesture* gesture = findGesture(target, [](const Gesture& g) { return !!g.pinch; })) {
            // Divides as double, so a fine wheel's delta of 60 counts as half a notch, a factor of
            // about 1.05.
            const double notches = event.angleDelta().y() / double{QWheelEvent::DefaultDeltasPerStep};
            call(gesture->pinch, std::pow(pinchPerWheelNotch, notches));
        }
        // A wheel turn with Control held is consumed even when no gesture wants it, so nothing
        // scrolls by it.
        return true;
    }

    /// The pressed widget sees the mouse let go far outside it, and nothing more of this press.
    void claim() {
        const QPointF faraway(-100'000, -100'000);
        QMouseEvent cancel(QEvent::MouseButtonRelease, faraway, faraway, Qt::LeftButton, {}, {});
        QApplication::sendEvent(target_, &cancel);
        // Set only after the release is sent, since that event passes through eventFilter() too
        // and would be swallowed there.
        claimed_ = true;
    }

    void report(GesturePhase phase, const QPoint& position) {
        // Checked again, because the handler of one report may delete the gesture before the next.
        if (pan_) {
            call(pan_->pan,
                 Pan{phase, pan_->widget()->mapFromGlobal(position), position - origin_, velocity_});
        }
    }

    QPointer<QWidget> target_;
    QPointer<Gesture> pan_;
    QPoint origin_;
    QPoint last_;
    quint64 lastMs_ = 0;
    QPointF velocity_;
    bool moved_ = false;
    bool claimed_ = false;
    platform::Timer longPress_;
};

template <typename Handler>
Gesture* addGesture(QWidget* widget, Handler Gesture::*slot, Handler handler) {
    Arena::install();
    // Qt skips widgets that are transparent for the mouse when it looks for the child at a
    // position, so the gesture would never be found.
    widget->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* gesture = new Gesture(widget);
    gesture->*slot = std::move(handler);
    return gesture;
}

}  // namespace

QObject* onTap(QWidget* widget, std::function<void()> handler) {
    // The wrapper itself is never empty, so the handler must be set: calling an empty
    // std::function throws.
    return onTapAt(widget, [handler = std::move(handler)](QPoint) { handler(); });
}

QObject* onTapAt(QWidget* widget, TapHandler handler) {
    return addGesture(widget, &Gesture::tap, std::move(handler));
}

QObject* onLongPress(QWidget* widget, std::function<void()> handler) {
    return addGesture(widget, &Gesture::longPress, std::move(handler));
}

QObject* onPan(QWidget* widget, PanHandler handler, PanFilter filter) {
    Gesture* gesture = addGesture(widget, &Gesture::pan, std::move(handler));
    gesture->panFilter = std::move(filter);
    return gesture;
}

QObject* onPinch(QWidget* widget, PinchHandler handler) {
    return addGesture(widget, &Gesture::pinch, std::move(handler));
}

void keepTaps(QWidget* widget) {
    // Ends the outward search for taps alone; long presses, pans and pinches still reach the
    // parents.
    widget->setProperty(keepsTapsProperty, true);
}

void keepGestures(QWidget* widget) {
    widget->setProperty(keepsGesturesProperty, true);
}

}  // namespace ui
