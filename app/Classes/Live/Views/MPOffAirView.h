// The notice that stays over a camera room whose publisher has given up reaching the ingest: viewers see
// nothing until the host tries again or ends the live, and a toast alone is easily missed. Main thread.
#pragma once

#include <functional>

#include "ui/core/View.h"

namespace ui {
class Button;
class Label;
}  // namespace ui

namespace kx {

class MPOffAirView : public ui::View {
public:
    /// Hidden until showNotice(); the room places it.
    explicit MPOffAirView(QWidget* parent);

    std::function<void()> onRetry;
    std::function<void()> onEnd;

    /// `hasAired` tells a live that reached the ingest and lost it from one that never reached it.
    void showNotice(bool hasAired);

    static constexpr QSize fullSize{260, 140};

protected:
    void layoutSubviews() override;

private:
    ui::Label* title_;
    ui::Label* detail_;
    ui::Button* retryBtn_;
    ui::Button* endBtn_;
};

}  // namespace kx
