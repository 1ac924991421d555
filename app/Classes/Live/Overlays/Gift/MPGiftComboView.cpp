#include "app/Classes/Live/Overlays/Gift/MPGiftComboView.h"

namespace kx {
namespace {

constexpr qint64 largestNumber = 9999;
constexpr QSize glyphSize(15, 20);
constexpr int gapAfterSign = 5;
constexpr int signDrop = 2;
constexpr int glyphTop = (MPGiftComboView::fullSize.height() - glyphSize.height()) / 2;

}  // namespace

MPGiftComboView::MPGiftComboView(QWidget* parent) : View(parent), xIV_(new ui::ImageView(this)) {
    for (ui::ImageView*& digit : digitIVs_) {
        digit = new ui::ImageView(this);
    }
    layOut({QPoint(), fullSize});
}

void MPGiftComboView::changeNumber(qint64 number) {
    if (number <= 0) {
        return;
    }
    const QString digits = QString::number(std::min(number, largestNumber));
    // A combo that goes on for a while sets the same pictures many times a second.
    if (digits != shownDigits_) {
        xIV_->setPicture("GiftComboRes.bundle/w_x");
        for (int place = 0; place < std::ssize(digitIVs_); ++place) {
            digitIVs_[place]->setVisible(place < digits.size());
            if (place < digits.size()) {
                digitIVs_[place]->setPicture(QString("GiftComboRes.bundle/w_") + digits[place]);
            }
        }
        shownDigits_ = digits;
        setAccessibleName("x" + digits);
    }
    // As wide as what it shows, so that it pulses about its middle.
    QRect resting = restingFrame();
    resting.setWidth(glyphSize.width() + gapAfterSign + static_cast<int>(digits.size()) * glyphSize.width());
    layOut(resting);
}

// The counter and its pictures are laid out at the larger size. A scaled layer would draw the counter anew
// into a picture of its own on each frame of a pulse, and that walks the window's every widget; a busy room
// keeps two counters pulsing for as long as its gifts come.
void MPGiftComboView::setScale(double scale) {
    const QRect resting = restingFrame();
    scale_ = scale;
    layOut(resting);
}

void MPGiftComboView::layOut(const QRect& resting) {
    restingFrame_ = resting;
    QRectF frame(QPointF(), QSizeF(resting.size()) * scale_);
    frame.moveCenter(QRectF(resting).center());
    setGeometry(frame.toRect());
    const auto place = [this](ui::ImageView* view, QPoint at) {
        view->setGeometry(QRectF(QPointF(at) * scale_, QSizeF(glyphSize) * scale_).toRect());
    };
    place(xIV_, {0, glyphTop + signDrop});
    int left = glyphSize.width() + gapAfterSign;
    for (ui::ImageView* digit : digitIVs_) {
        place(digit, {left, glyphTop});
        left += glyphSize.width();
    }
}

}  // namespace kx
