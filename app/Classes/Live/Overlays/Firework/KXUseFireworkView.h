// The panel in which the host chooses a firework that their level and gold allow. Main thread.
#pragma once

#include "ui/core/View.h"
#include "ui/core/WeakDelegate.h"

namespace ui {
class Label;
}

namespace kx {

class KXUseFireworkCell;

class KXUseFireworkViewDelegate {
public:
    virtual ~KXUseFireworkViewDelegate() = default;

    /// After a confirmed choice.
    virtual void sendUseFirework(qint64 tier) = 0;
    virtual void goToRecharge() {}
};

class KXUseFireworkView : public ui::View {
public:
    KXUseFireworkView(QWidget* parent, const QRect& frame);

    ui::WeakDelegate<KXUseFireworkViewDelegate> delegate;

    void refreshGoldInfo();

private:
    void addCells();
    void addBottomBar();
    void select(KXUseFireworkCell* cell);
    void confirm();

    KXUseFireworkCell* selected_ = nullptr;
    ui::Label* goldLabel_ = nullptr;
    ui::View* rechargeArrow_ = nullptr;
};

}  // namespace kx
