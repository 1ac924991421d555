#include "app/Classes/SideMenu/Letters/KXPrivateLetterTopBar.h"

#include "app/Common/UI/WidgetExtensions.h"

namespace kx {
namespace {

constexpr int tabWidth = 60;
constexpr int lineHeight = 3;

}  // namespace

KXPrivateLetterTopBar::KXPrivateLetterTopBar(QWidget* parent, const QRect& frame)
    : View(parent), line_(new ui::View(this, ui::rgb(0x0088FB))) {
    setGeometry(frame);
    select(addTab(0, "收件箱"));
    addTab(1, "发件箱");
    createSeperatorLine(this, ui::rgb(0xC2C2C2, 0.5))->setGeometry(0, height() - 1, width(), 1);
}

ui::Button* KXPrivateLetterTopBar::addTab(int index, const QString& title) {
    const int gap = (width() - 2 * tabWidth) / 3;
    auto* tab = new ui::Button(this, title, ui::font(14), ui::rgb(0x808080));
    tab->setTitleColor(Qt::black, ui::Button::State::selected);
    tab->setGeometry(gap + index * (gap + tabWidth), 0, tabWidth, height());
    tab->onClick = [this, tab, index] {
        select(tab);
        if (delegate) {
            delegate->topBarSelectedWithIndex(this, index);
        }
    };
    return tab;
}

void KXPrivateLetterTopBar::select(ui::Button* tab) {
    if (lastBtn_) {
        lastBtn_->setSelected(false);
    }
    lastBtn_ = tab;
    tab->setSelected(true);
    line_->setGeometry(tab->x(), height() - lineHeight, tabWidth, lineHeight);
}

}  // namespace kx
