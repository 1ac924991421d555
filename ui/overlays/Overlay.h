// The base of what covers a widget for a while: a backdrop, and a panel that fades or slides in.
// It follows the size of its host, and deletes itself once it has been dismissed. Main thread.
#pragma once

#include "ui/core/Animation.h"
#include "ui/core/View.h"

namespace ui {

class Overlay : public View {
public:
    enum class Placement { center, bottom };

    void present();
    /// `done` runs when the overlay has gone. Later calls do nothing.
    void dismiss(std::function<void()> done = {});
    bool isDismissing() const { return dismissing_; }

    View* backdrop() const { return backdrop_; }
    View* panel() const { return panel_; }

protected:
    Overlay(QWidget* host, Placement placement);

    virtual void didPresent() {}
    virtual void willDismiss() {}
    virtual void didDismiss() {}

    /// Places the panel, which a subclass has sized before.
    void layoutSubviews() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fadeTo(double presence, Animation::Done done);

    Placement placement_;
    View* backdrop_;
    View* panel_;
    double presence_ = 0;
    bool dismissing_ = false;
    Animation fade_{Animation::Kind::transition};
};

}  // namespace ui
