/*
 * Builds one row of the category list: a title strip and, when unfolded, a hint and wrapped lines
 * of tags. The height is asked for without a cell, so it and the placing of the buttons both come
 * from one layout function, and they agree as long as both get the same model and width. The cell
 * itself remembers only which tag is chosen; taps go out through callbacks that its owner sets.
 */
#include "app/Classes/Live/Controllers/GameSelect/MPGameItemCell.h"

#include "app/Classes/Live/Controllers/GameSelect/KXGameItemTag.h"
#include "app/Common/UI/ViewGeometry.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"
#include "ui/core/Layer.h"
#include "ui/pictures/Pictures.h"

namespace kx {
namespace {

constexpr int titleHeight = 44;
constexpr int margin = 12;
constexpr QPoint firstTagOrigin{10, 84};
constexpr int tagHeight = KXGameItemTag::defaultTagSize.height();
constexpr int tagRowPitch = tagHeight + 20;

struct Tag {
    QString title;
    std::optional<KXGameItem> game;
    QRect frame;
};

std::vector<Tag> layOutTags(const MPGameSelectModel& model, int width) {
    // The tag without a game comes first, so the result is never empty and its last element can be
    // read unchecked.
    std::vector<Tag> tags{{"无"}};
    for (const KXGameItem& child : model.children) {
        tags.push_back({child.name, child});
    }
    QPoint origin = firstTagOrigin;
    for (Tag& tag : tags) {
        const int tagWidth = KXGameItemTag::widthFor(tag.title);
        // The first tag stays in place however wide it is. At width 375, tags 72 wide start at 10,
        // 94, 178 and 262; a fifth at 346 would need 346 + 72 + 12 = 430, so it goes to x 12, 44
        // lower.
        if (origin != firstTagOrigin && origin.x() + tagWidth + margin > width) {
            origin = {margin, origin.y() + tagRowPitch};
        }
        tag.frame = {origin, QSize(tagWidth, tagHeight)};
        origin.rx() += tagWidth + margin;
    }
    return tags;
}

}  // namespace

MPGameItemCell::MPGameItemCell(const MPGameSelectModel& model, bool isExpand, int width) {
    setBackgroundColor(Qt::white);
    setHighlightColor(Qt::transparent);
    addTitle(model.category, isExpand, width);
    if (isExpand) {
        createSeperatorLine(this, {221, 221, 221, 128})->setGeometry(margin, titleHeight, width - margin, 1);
        labelWithText(this, "选择下列分类(单选)", 12, KXGameItemTag::colorText)
            ->setGeometry(margin, titleHeight + 10, 120, 16);
        addTags(model, width);
    }
}

// A single line of tags gives 84 + 44 = 128, which leaves 20 below it.
int MPGameItemCell::cellHeight(const MPGameSelectModel& model, bool isExpand, int width) {
    return isExpand ? layOutTags(model, width).back().frame.y() + tagRowPitch : titleHeight;
}

void MPGameItemCell::addTitle(const KXGameItem& category, bool isExpand, int width) {
    auto* area = new ui::View(this);
    area->resize(width, titleHeight);
    ui::onTap(area, [this] { ui::call(didTitleTapped); });

    auto* icon = new ui::ImageView(area);
    icon->setGeometry(margin, 6, 32, 32);
    icon->setCornerRadius(16);
    icon->setImageUrl(category.spic, ui::picture("ic_menu_more.png"));
    labelWithText(area, category.name, 15, textColor)->setGeometry(right(icon) + margin, 10, 160, 24);

    auto* arrow = new ui::ImageView(area, "btn_gameitem_arrow");
    arrow->setGeometry(width - 32, 14, 16, 16);
    if (isExpand) {
        ui::layer(arrow).setRotation(180);
    }
}

void MPGameItemCell::addTags(const MPGameSelectModel& model, int width) {
    for (const Tag& tag : layOutTags(model, width)) {
        auto* button = new KXGameItemTag(this, tag.title);
        button->setGeometry(tag.frame);
        button->onClick = [this, button, game = tag.game] {
            // A second tap on the chosen tag clears and sets the same button, so it stays chosen
            // and is reported again.
            if (KXGameItemTag* previous = std::exchange(selectTag_, button)) {
                previous->setChosen(false);
            }
            button->setChosen(true);
            ui::call(didSelectGame, game);
        };
    }
}

}  // namespace kx
