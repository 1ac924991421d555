#include "app/Classes/Live/Overlays/Gift/MPGiftComboView.h"

namespace kx {
namespace {

constexpr qint64 largestNumber = 9999;
constexpr QSize glyphSize(15, 20);
constexpr int gapAfterSign = 5;
constexpr int signDrop = 2;

}  // namespace

MPGiftComboView::MPGiftComboView(QWidget* parent) : View(parent), xIV_(new ui::ImageView(this)) {
    resize(fullSize);
    const int top = (height() - glyphSize.height()) / 2;
    xIV_->setGeometry({QPoint(0, top + signDrop), glyphSize});
    int left = glyphSize.width() + gapAfterSign;
    for (ui::ImageView*& digit : digitIVs_) {
        digit = new ui::ImageView(this);
        digit->setGeometry({QPoint(left, top), glyphSize});
        left += glyphSize.width();
    }
}

void MPGiftComboView::changeNumber(qint64 number) {
    if (number <= 0) {
        return;
    }
    const QString digits = QString::number(std::min(number, largestNumber));
    xIV_->setPicture("GiftComboRes.bundle/w_x");
    for (int place = 0; place < std::ssize(digitIVs_); ++place) {
        digitIVs_[place]->setVisible(place < digits.size());
        if (place < digits.size()) {
            digitIVs_[place]->setPicture(QString("GiftComboRes.bundle/w_") + digits[place]);
        }
    }
    // As wide as what it shows, so that it pulses about its middle.
    resize(digitIVs_[digits.size() - 1]->geometry().right() + 1, height());
    setAccessibleName("x" + digits);
}

}  // namespace kx
