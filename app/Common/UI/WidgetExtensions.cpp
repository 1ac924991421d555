#include "app/Common/UI/WidgetExtensions.h"

#include <QRegularExpression>

#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/lists/ScrollView.h"
#include "ui/pictures/Pictures.h"

namespace kx {

ui::View* createSeperatorLine(QWidget* parent, const QColor& color) {
    auto* line = new ui::View(parent, color);
    line->setInteractive(false);
    return line;
}

void setColorForHighlight(ui::Button* button, const QColor& color) {
    button->setBackgroundImage(ui::tinted(ui::picture("CommonRes.bundle/btn_highlight_mask"), color),
                               ui::Button::State::highlighted);
}

QColor colorWithHexString(const QString& text) {
    static const QRegularExpression sixDigits(QRegularExpression::anchoredPattern("[0-9a-fA-F]{6}"));
    return sixDigits.match(text).hasMatch() ? ui::rgb(text.toUInt(nullptr, 16)) : QColor();
}

QString hexValuesFromUIColor(const QColor& color) {
    if (!color.isValid()) {
        return {};
    }
    // Truncating in whole numbers, so that a colour made from bytes gives the same bytes back.
    constexpr int stepsPerByte = 257;
    const QRgba64 wide = color.rgba64();
    return QString::asprintf("%02x%02x%02x", wide.red() / stepsPerByte, wide.green() / stepsPerByte,
                             wide.blue() / stepsPerByte);
}

StretchableImage resizedImage(const QString& name, double xPos, double yPos) {
    const QPixmap image = ui::picture(name);
    const QSize size = ui::pointSize(image);
    const int leftCap = static_cast<int>(size.width() * xPos);
    const int topCap = static_cast<int>(size.height() * yPos);
    return {image,
            {leftCap, topCap, qMax(0, size.width() - leftCap - 1), qMax(0, size.height() - topCap - 1)}};
}

QPixmap imageWithColor(const QColor& color, const QSize& size) {
    QPixmap image(size);
    image.fill(color);
    return image;
}

ui::Label* labelWithText(QWidget* parent, const QString& text, int fontSize, const QColor& color,
                         Qt::Alignment alignment) {
    return new ui::Label(parent, text, ui::font(fontSize), color.isValid() ? color : ui::theme::text,
                         alignment);
}

void scrollToTop(ui::ScrollView* view, bool animated) {
    view->setContentOffset({view->contentOffset().x(), -view->contentInset().top()}, animated);
}

void scrollToBottom(ui::ScrollView* view, bool animated) {
    const int y = view->contentSize().height() - view->height() + view->contentInset().bottom();
    view->setContentOffset({view->contentOffset().x(), y}, animated);
}

void scrollToLeft(ui::ScrollView* view, bool animated) {
    view->setContentOffset({-view->contentInset().left(), view->contentOffset().y()}, animated);
}

void scrollToRight(ui::ScrollView* view, bool animated) {
    const int x = view->contentSize().width() - view->width() + view->contentInset().right();
    view->setContentOffset({x, view->contentOffset().y()}, animated);
}

}  // namespace kx
