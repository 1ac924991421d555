// The base of every widget of the kit: a rectangle with a background, round corners and a border.
// Its parent owns it and clips it. Unlike a plain QWidget, it shows children that are added while it is
// on the screen. For opacity, scale and shadows see Layer. Main thread.
#pragma once

#include <QWidget>

#include "ui/core/Theme.h"

namespace ui {

class View : public QWidget {
public:
    explicit View(QWidget* parent = nullptr, const QColor& background = Qt::transparent);

    QColor backgroundColor() const { return background_; }
    void setBackgroundColor(const QColor& color);
    /// Evenly spaced colours, from top to bottom or from left to right, in place of the background colour.
    void setGradient(const QList<QColor>& colors, Qt::Orientation direction = Qt::Vertical);
    /// Rounds what this view paints, not its children. Half the shorter side or more gives a capsule.
    void setCornerRadius(double radius);
    void setBorder(const QColor& color, double width = 1);

    /// When off, clicks on this view and its children go to whatever lies beneath.
    void setInteractive(bool interactive);

    void setCenter(const QPoint& center);
    void sizeToFit() { resize(sizeHint()); }

    /// Hides the view now and deletes it once the current event has been handled.
    void remove();

protected:
    /// Places the children. Called before the view first shows and after each change of its size.
    virtual void layoutSubviews() {}
    /// Paints between the background and the border.
    virtual void paint(QPainter& /*painter*/) {}

    /// The view's rectangle with its round corners.
    QPainterPath outline() const;
    /// Whether outline() is the plain rectangle, which is filled faster as one.
    bool isRectangular() const { return cornerRadius_ <= 0; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void childEvent(QChildEvent* event) override;

private:
    QColor background_;
    QList<QColor> gradient_;
    Qt::Orientation gradientDirection_ = Qt::Vertical;
    double cornerRadius_ = 0;
    QColor borderColor_;
    double borderWidth_ = 0;
};

/// The nearest of `widget` and its ancestors that is a T; null when there is none.
template <typename T>
T* enclosing(QWidget* widget) {
    for (; widget; widget = widget->parentWidget()) {
        if (auto* found = dynamic_cast<T*>(widget)) {
            return found;
        }
    }
    return nullptr;
}

/// A radius beyond half the shorter side gives a capsule.
QPainterPath roundedPath(const QRectF& rect, double radius);

/// Takes the keyboard focus from whichever text input inside `container` has it.
void endEditing(QWidget* container);

}  // namespace ui
