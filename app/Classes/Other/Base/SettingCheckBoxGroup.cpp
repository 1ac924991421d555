#include "app/Classes/Other/Base/SettingCheckBoxGroup.h"

namespace kx {
namespace {

constexpr std::array buttonLefts{20, 155, 290};
constexpr QSize buttonSize{90, 44};

}  // namespace

SettingCheckBoxGroup::SettingCheckBoxGroup(QWidget* parent)
    : ListCell(parent), titleLabel_(new ui::Label(this, {}, ui::font(14), {189, 189, 189})) {
    setHighlightColor(Qt::transparent);
    titleLabel_->setGeometry(20, 10, 100, 16);
    for (int type = 0; type < std::ssize(buttons_); ++type) {
        auto* button = new ui::Button(this, {}, ui::font(13), {125, 136, 147});
        button->setTitleColor(ui::theme::accent, ui::Button::State::selected);
        button->setPicture("ic_radio_unchecked");
        button->setPicture("ic_radio_checked", ui::Button::State::selected);
        button->setAlignment(Qt::AlignLeft);
        button->setPicturePlacement(Qt::LeftEdge, 10);
        button->setGeometry({QPoint(buttonLefts[type], getCellHeight() - buttonSize.height()), buttonSize});
        button->onClick = [this, type] { setCheckBoxType(type); };
        buttons_[type] = button;
    }
    setCheckBoxType(1);
}

void SettingCheckBoxGroup::setOptionWithTitles(const QStringList& titles) {
    for (int type = 0; type < (titles.size() == 3 ? 3 : 2); ++type) {
        buttons_[type]->setTitle(titles.value(type));
    }
}

void SettingCheckBoxGroup::setCheckBoxType(qint64 type) {
    checkBoxType_ = type;
    const ui::Button* chosen = type == 0 || type == 1 ? buttons_[type] : buttons_.back();
    for (ui::Button* button : buttons_) {
        button->setSelected(button == chosen);
    }
}

}  // namespace kx
