// The badge that shows, once a second, how many bytes the machine has moved over the network. Main thread.
#pragma once

#include "platform/core/Timer.h"
#include "ui/core/View.h"

namespace ui {
class ImageView;
class Label;
}  // namespace ui

namespace kx {

class MPSpeedView : public ui::View {
public:
    explicit MPSpeedView(QWidget* parent);

    /// While it is measuring, this only takes a new baseline.
    void startCalcSpeed();
    void stopCalcSpeed();
    void setSpeed(qint64 bytesPerSecond);

protected:
    void layoutSubviews() override;

private:
    void updateSpeed();

    ui::Label* speedLabel_;
    ui::ImageView* imageIcon_;
    int speedLevel_ = 5;
    qint64 lastDataFlow_ = 0;
    platform::Timer speedTimer_;
};

}  // namespace kx
