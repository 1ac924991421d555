// The counter of a gift banner: an "x" and up to four digits, drawn from pictures. Main thread.
#pragma once

#include <array>

#include "ui/controls/ImageView.h"

namespace kx {

class MPGiftComboView : public ui::View {
public:
    /// Room for the sign and four digits.
    static constexpr QSize fullSize{80, 24};

    explicit MPGiftComboView(QWidget* parent);

    /// 0 or less changes nothing; more than 9999 shows as 9999.
    void changeNumber(qint64 number);
    /// Shows the counter `scale` times as large about its middle, for a pulse.
    void setScale(double scale);

    // A running counter, apart from what is shown.
    qint64 number() { return lastNumber_++; }
    void setNumber(qint64 number) { lastNumber_ = number; }
    qint64 getLastNumber() const { return lastNumber_ - 1; }

private:
    /// The frame at its own size.
    QRect restingFrame() const { return scale_ == 1 ? geometry() : restingFrame_; }
    void layOut(const QRect& resting);

    ui::ImageView* xIV_;
    std::array<ui::ImageView*, 4> digitIVs_{};  ///< From the left.
    QString shownDigits_;
    double scale_ = 1;
    QRect restingFrame_;  ///< While it is scaled.
    qint64 lastNumber_ = 0;
};

}  // namespace kx
