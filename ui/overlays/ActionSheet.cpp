/*
 * Builds a sheet at the bottom of the owner's window from two cards, one with an optional title
 * and the choices, the other with a cancel button. A choice closes the sheet and reports its
 * index; cancelling or tapping the backdrop closes it without a report.
 */
#include "ui/overlays/ActionSheet.h"

#include <algorithm>

#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"
#include "ui/core/Layer.h"
#include "ui/overlays/Alert.h"

namespace ui {
namespace {

constexpr int margin = 8;
constexpr int padding = 14;
constexpr int rowHeight = 52;
constexpr int maxWidth = 400;

View* addCard(QWidget* parent) {
    auto* card = new View(parent, Qt::white);
    layer(card).setClipRadius(14);
    return card;
}

}  // namespace

ActionSheet* ActionSheet::open(QWidget* owner, const QString& title, const std::vector<Choice>& choices,
                               ChoiceHandler chosen) {
    auto* sheet = new ActionSheet(owner->window(), title, choices, guarded(owner, std::move(chosen)));
    sheet->present();
    return sheet;
}

ActionSheet::ActionSheet(QWidget* host, const QString& title, const std::vector<Choice>& choices,
                         const ChoiceHandler& chosen)
    : Overlay(host, Placement::bottom) {
    // The shorter side counts, so the sheet keeps its width when the window is turned: 375 by 667
    // gives 359.
    const int cardWidth = std::min(std::min(width(), height()), maxWidth) - 2 * margin;
    // Without a title, the line above the first button lies just outside its card.
    int top = -1;
    View* card = addCard(panel());
    if (!title.isEmpty()) {
        auto* heading = new Label(card, title, ui::font(13), theme::secondaryText, Qt::AlignHCenter);
        heading->setMaxLines(0);
        top = heading->heightForWidth(cardWidth - 2 * padding) + 2 * padding;
        heading->setGeometry(padding, 0, cardWidth - 2 * padding, top);
    }
    // Without a title, two choices have their tops at -1 and 51, and the card becomes 103 high.
    for (int index = 0; index < std::ssize(choices); ++index, top += rowHeight) {
        Alert::addButton(card, choices[index], {0, top, cardWidth, rowHeight})->onClick = [this, chosen,
                                                                                           index] {
            dismiss();
            chosen(index);
        };
    }
    card->resize(cardWidth, top);

    View* cancel = addCard(panel());
    cancel->setGeometry(0, top + margin, cardWidth, rowHeight);
    // Starts one above the card and is one taller, which puts its line outside here too.
    Alert::addButton(cancel, {"取消", Choice::Role::highlighted}, {0, -1, cardWidth, rowHeight + 1})
        ->onClick = [this] { dismiss(); };
    onTap(backdrop(), [this] { dismiss(); });
    // One margin separates the cards and the other lies below them.
    panel()->resize(cardWidth, top + rowHeight + 2 * margin);
}

}  // namespace ui
