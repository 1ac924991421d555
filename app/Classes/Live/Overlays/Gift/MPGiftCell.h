// The banner of a gift: who sent what, and beside that a counter. The names show as far as a chat row shows
// them. Main thread.
#pragma once

#include <QJsonObject>

#include "app/Classes/Live/Overlays/Gift/MPBaseEffectView.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace kx {

class MPGiftComboView;

class MPGiftCell : public MPBaseEffectView {
public:
    /// `frame` is that of the card; the view is wider by the counter.
    MPGiftCell(QWidget* parent, const QRect& frame, bool isGame);

    /// From a whole "Gift.Use". Pictures are fetched only once the banner shows.
    void setGiftData(const QJsonObject& command);
    /// Adds to the count, and pulses the counter on the next frame.
    void updateGiftCountUI(qint64 count);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showCount();
    void pulse();

    QString avatarUrl_;
    QString giftUrl_;
    ui::ImageView* avatar_;
    ui::Label* sender_;
    ui::Label* giftText_;
    ui::ImageView* giftImage_;
    MPGiftComboView* combo_;
    platform::Timer countShown_;
    ui::Animation pulse_;
};

}  // namespace kx
