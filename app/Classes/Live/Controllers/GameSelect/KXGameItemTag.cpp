/*
 * Builds a capsule button whose title and border share one colour, grey at rest and the accent
 * when chosen, and works out the width for a title before a button exists.
 */
#include "app/Classes/Live/Controllers/GameSelect/KXGameItemTag.h"

#include <algorithm>

#include "ui/core/Text.h"

namespace kx {
namespace {

constexpr int fontSize = 11;
constexpr int cornerRadius = KXGameItemTag::defaultTagSize.height() / 2;

}  // namespace

KXGameItemTag::KXGameItemTag(QWidget* parent, const QString& title)
    : Button(parent, title, ui::font(fontSize), colorText) {
    setTitleColor(ui::theme::accent, State::selected);
    setBackgroundColor(Qt::white);
    setCornerRadius(cornerRadius);
    setChosen(false);
}

int KXGameItemTag::widthFor(const QString& title) {
    // Text stays clear of the rounded ends: 60 wide gives 60 + 24 = 84, while 30 wide gives 54 and
    // is raised to 72.
    return std::max(ui::textSize(title, ui::font(fontSize)).width() + 2 * cornerRadius,
                    defaultTagSize.width());
}

void KXGameItemTag::setChosen(bool chosen) {
    setSelected(chosen);
    setBorder(chosen ? ui::theme::accent : colorText);
}

}  // namespace kx
