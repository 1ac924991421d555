/*
 * Lays out one row of the ranking and fills it from plain values. The constructor places what
 * never moves, setRank() places the medal and the name, and setFansInfo() and setBadgeName() fill
 * in texts, colours and the picture. The setters do not read each other's results, so their order
 * is free, but a row needs all of them.
 */
#include "app/Classes/Live/Overlays/Fans/MPFansRankCell.h"

#include "app/Classes/Live/Overlays/Chat/MPUserTool.h"
#include "app/Classes/Live/Overlays/OverlayStyle.h"
#include "app/Common/Extension/Text.h"
#include "app/Common/UI/ViewGeometry.h"
#include "ui/pages/Window.h"

namespace kx {
namespace {

constexpr int numberedPlaces = 3;
constexpr int rowHeight = MPFansRankCell::getCellHeight();
constexpr int margin = 10;
constexpr QSize badgeSize(42, 18);

QFont rankFont() {
    QFont font = ui::font(16);
    font.setItalic(true);
    return font;
}

}  // namespace

MPFansRankCell::MPFansRankCell()
    : rankLabel_(new ui::Label(this, {}, rankFont(), QColor(255, 128, 0))),
      badgeImageView_(new ui::ImageView(this)),
      badgeLabel_(new ui::Label(badgeImageView_, {}, ui::font(12), Qt::white, Qt::AlignHCenter)),
      closeLabel_(new ui::Label(this, {}, ui::font(12), Qt::white, Qt::AlignRight)),
      nickName_(new ui::Label(this, {}, ui::font(14), Qt::white)) {
    const int screenWidth = ui::screenSize().width();
    normalBg()->hide();
    // The name gets no geometry here, as its left edge depends on the place: without setRank() it
    // is not laid out.
    rankLabel_->setGeometry(margin, 0, 25, rowHeight);
    badgeLabel_->setGeometry(0, 0, 35, badgeSize.height());
    closeLabel_->setGeometry(screenWidth - 140, 0, 90, rowHeight);
    (new ui::View(this, ui::rgb(0xECECEC, 0.25)))->setGeometry(0, rowHeight - 1, screenWidth - 2 * margin, 1);
}

void MPFansRankCell::setBadgeName(const QString& badgeName) {
    badgeLabel_->setText(badgeName);
}

void MPFansRankCell::setRank(int rank) {
    // The place counts from 0, so 0 to 2 show as "01" to "03". From 3 on the label is hidden and
    // the medal moves left to the margin.
    const bool isNumbered = rank < numberedPlaces;
    rankLabel_->setVisible(isNumbered);
    rankLabel_->setText(QString::asprintf("%02d", rank + 1));
    badgeImageView_->setGeometry(
        {QPoint(isNumbered ? right(rankLabel_) : margin, (rowHeight - badgeSize.height()) / 2), badgeSize});
    // The name takes what is left between the medal and the intimacy, which the constructor has
    // already placed.
    const int nameLeft = right(badgeImageView_) + 5;
    nickName_->setGeometry(nameLeft, 0, closeLabel_->x() - margin - nameLeft, rowHeight);
}

void MPFansRankCell::setFansInfo(const KXFansInfo& fansInfo) {
    const qint64 level = integerValue(fansInfo.level);
    showPictureIfKnown(badgeImageView_, MPUserTool::getFansMedalName(level));
    badgeLabel_->setTextColor(MPUserTool::getFansTitleColor(level));
    nickName_->setText(fansInfo.nickname);
    closeLabel_->setText(fansInfo.score + "亲密度");
}

}  // namespace kx
