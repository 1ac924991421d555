// Taps, long presses, pans and pinches on any widget and its children. Main thread.
//
// A gesture is a child of its widget: delete it to take it off. Where several could apply, the innermost
// wins. A tap on a control belongs to the control; a pan or long press that begins on one cancels its press.
// With a mouse, a drag is a pan and Ctrl+wheel a pinch.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

namespace ui {

enum class GesturePhase { began, changed, ended };

struct Pan {
    GesturePhase phase;
    QPoint position;     ///< In the widget.
    QPoint translation;  ///< Since the press.
    QPointF velocity;    ///< Points a second.
};

using TapHandler = std::function<void(QPoint position)>;
using PanHandler = std::function<void(const Pan& pan)>;
/// Decides from the first stretch of a drag whether a pan wants it.
using PanFilter = std::function<bool(QPoint translation)>;
/// `factor` is the change since the last call: above 1 zooms in.
using PinchHandler = std::function<void(double factor)>;

QObject* onTap(QWidget* widget, std::function<void()> handler);
QObject* onTapAt(QWidget* widget, TapHandler handler);
QObject* onLongPress(QWidget* widget, std::function<void()> handler);
QObject* onPan(QWidget* widget, PanHandler handler, PanFilter filter = {});
QObject* onPinch(QWidget* widget, PinchHandler handler);

inline bool isHorizontal(QPoint translation) {
    return qAbs(translation.x()) > qAbs(translation.y());
}

/// Keep taps, or all gestures, that begin inside `widget` from the gestures of its ancestors.
void keepTaps(QWidget* widget);
void keepGestures(QWidget* widget);

}  // namespace ui
