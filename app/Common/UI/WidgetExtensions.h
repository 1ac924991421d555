// Small factories and conveniences for buttons, colours, pictures, labels and scroll views. Main thread.
#pragma once

#include <QColor>
#include <QMargins>
#include <QPixmap>

class QWidget;

namespace ui {
class Button;
class Label;
class ScrollView;
class View;
}  // namespace ui

namespace kx {

/// A plain view of that colour, for the caller to size.
ui::View* createSeperatorLine(QWidget* parent, const QColor& color);

/// The button's background while it is pressed.
void setColorForHighlight(ui::Button* button, const QColor& color);

/// From exactly six hexadecimal digits, without "#"; an invalid colour otherwise.
QColor colorWithHexString(const QString& text);
/// Six lower-case digits; absent for an invalid colour.
QString hexValuesFromUIColor(const QColor& color);

/// For ImageView::setImage() and setCapInsets().
struct StretchableImage {
    QPixmap image;
    QMargins capInsets;
};
/// The named picture, to be stretched along the column and the row at these shares of its size.
StretchableImage resizedImage(const QString& name, double xPos = 0.5, double yPos = 0.5);
QPixmap imageWithColor(const QColor& color, const QSize& size);

/// An invalid colour leaves the label's own.
ui::Label* labelWithText(QWidget* parent, const QString& text, int fontSize, const QColor& color = {},
                         Qt::Alignment alignment = Qt::AlignLeft);

/// Each puts that edge of the content at the same edge of the view, even if the content is the smaller.
void scrollToTop(ui::ScrollView* view, bool animated = true);
void scrollToBottom(ui::ScrollView* view, bool animated = true);
void scrollToLeft(ui::ScrollView* view, bool animated = true);
void scrollToRight(ui::ScrollView* view, bool animated = true);

}  // namespace kx
