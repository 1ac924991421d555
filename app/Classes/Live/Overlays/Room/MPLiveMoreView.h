// The camera room's "more" menu: a strip of six actions, shown in a ui::Popup at the bottom. Main thread.
#pragma once

#include <vector>

#include "ui/core/WeakDelegate.h"
#include "ui/pages/Page.h"

namespace ui {
class ScrollView;
}

namespace kx {

class MPLiveMoreItemCell;

enum class LiveMoreItem { rotate = 0, flash = 1, mirror = 2, firework = 3, muteList = 4, ad = 5 };

class MPLiveMoreViewDelegate {
public:
    virtual ~MPLiveMoreViewDelegate() = default;

    /// The menu stays open.
    virtual void liveMoreItemSelected(MPLiveMoreItemCell* /*cell*/, LiveMoreItem /*index*/) {}
};

class MPLiveMoreView : public ui::Page {
public:
    /// With a parent, the menu outlives its popups. It is hidden until one shows it.
    explicit MPLiveMoreView(const QRect& contentFrame, QWidget* parent = nullptr);

    ui::WeakDelegate<MPLiveMoreViewDelegate> delegate;

    /// Sets up the popup that the menu lies in; to be called for each new one.
    void initPop();
    /// Closes the popup.
    void backgroundTap();

protected:
    void layoutSubviews() override;

private:
    QRect contentFrame_;
    ui::ScrollView* menuCollection_;
    std::vector<MPLiveMoreItemCell*> cells_;
};

}  // namespace kx
