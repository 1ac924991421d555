/*
 * Measures and places everything once, in the constructor: the texts go into a scroll view of
 * limited height, and the buttons follow below it. open() builds the alert and presents it, while
 * the fade, the backdrop and the removal come from Overlay. The shared style is read as an alert
 * is built, so one that is already open keeps its look.
 */
#include "ui/overlays/Alert.h"

#include <algorithm>

#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/core/Calls.h"
#include "ui/core/Layer.h"
#include "ui/lists/ScrollView.h"
#include "ui/pages/Window.h"

namespace ui {
namespace {

constexpr int alertWidth = 280;
constexpr int padding = 20;
constexpr int gap = 8;
constexpr int buttonHeight = 48;

AlertStyle sharedStyle;

/// Returns the top for what comes next.
int addParagraph(QWidget* parent, int top, const QString& text, const QFont& font, const QColor& color) {
    // An empty text adds neither height nor gap, so a message without a title starts where the
    // title would.
    if (text.isEmpty()) {
        return top;
    }
    constexpr int width = alertWidth - 2 * padding;
    auto* label = new Label(parent, text, font, color, Qt::AlignHCenter);
    label->setMaxLines(0);
    label->setGeometry(padding, top, width, label->heightForWidth(width));
    return top + label->height() + gap;
}

}  // namespace

Alert* Alert::open(const QString& title, const QString& message, const std::vector<Choice>& choices,
                   ChoiceHandler chosen) {
    if (!Window::current()) {
        return nullptr;
    }
    auto* alert = new Alert(title, message, choices, chosen);
    alert->present();
    return alert;
}

void Alert::setStyle(const AlertStyle& style) {
    sharedStyle = style;
}

Button* Alert::addButton(QWidget* parent, const Choice& choice, const QRect& frame) {
    const bool isHighlighted = choice.role == Choice::Role::highlighted;
    const QColor color = isHighlighted                              ? sharedStyle.highlightColor
                         : choice.role == Choice::Role::destructive ? rgb(0xFF3B30)
                                                                    : theme::text;
    auto* button = new Button(parent, choice.title, isHighlighted ? boldFont(16) : ui::font(16), color);
    button->setBackgroundColor(theme::highlight, Button::State::highlighted);
    button->setGeometry(frame);
    (new View(button, theme::separator))->resize(frame.width(), 1);
    return button;
}

Alert::Alert(const QString& title, const QString& message, const std::vector<Choice>& choices,
             const ChoiceHandler& chosen)
    : Overlay(Window::current(), Placement::center) {
    const int count = static_cast<int>(choices.size());
    const bool sideBySide = count == 2;
    // Two choices share one row, each 140 wide; any other number is stacked, so three take 3 * 48
    // = 144.
    const int buttonsHeight = (sideBySide ? 1 : count) * buttonHeight;

    auto* text = new ScrollView(panel());
    int textHeight = addParagraph(text->content(), padding, title, boldFont(17), theme::text);
    // The gap after the last paragraph is swapped for the bottom padding. A title 20 high and a
    // message 40 high lead from 20 to 48, then to 96, and end at 108.
    textHeight =
        addParagraph(text->content(), textHeight, message, ui::font(14), rgb(0x55555A)) + padding - gap;
    // In a low window the text gives way and scrolls, so that the buttons stay in view. At a
    // height of 600 with three buttons it gets at most 600 - 144 - 40 = 416.
    text->resize(alertWidth, std::min(textHeight, height() - buttonsHeight - 2 * padding));
    text->setContentSize({alertWidth, textHeight});

    for (int index = 0; index < count; ++index) {
        const QRect frame = sideBySide ? QRect(index * alertWidth / 2, 0, alertWidth / 2, buttonHeight)
                                       : QRect(0, index * buttonHeight, alertWidth, buttonHeight);
        // The handler is copied into the button and runs right after the fade has been started,
        // not when the alert has gone.
        addButton(panel(), choices[index], frame.translated(0, text->height()))->onClick = [this, chosen,
                                                                                            index] {
            dismiss();
            call(chosen, index);
        };
    }
    if (sideBySide) {
        (new View(panel(), theme::separator))->setGeometry(alertWidth / 2, text->height(), 1, buttonHeight);
    }
    panel()->setBackgroundColor(Qt::white);
    panel()->resize(alertWidth, text->height() + buttonsHeight);
    layer(panel()).setClipRadius(sharedStyle.cornerRadius);
}

}  // namespace ui
