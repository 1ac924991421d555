/*
 * Builds a grid of fireworks above a bar with the user's gold and a confirm button. A tap on a
 * cell only records the choice in `selected_`; confirm() checks login, choice and gold in that
 * order, asks the user, and then hands a tier to the delegate. The gold label stays empty until
 * the owner calls refreshGoldInfo().
 */
#include "app/Classes/Live/Overlays/Firework/KXUseFireworkView.h"

#include "app/Classes/Live/Overlays/Chat/MPUserTool.h"
#include "app/Classes/Live/Overlays/Firework/KXUseFireworkCell.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Datas/KXGlobalObject.h"
#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/core/Calls.h"
#include "ui/core/Gestures.h"

namespace kx {
namespace {

constexpr int columns = 4;
constexpr int sideMargin = 10;
constexpr int cellHeight = 80;
constexpr int barHeight = 56;

/// The level tier that the first firework needs; each further one needs the next.
constexpr qint64 lowestTier = 2;
/// The free firework of the highest levels, which is lit at the user's own tier.
constexpr qint64 privilegeFirework = 8;
constexpr int confirmButton = 1;

// A user who is absent, or whose level is not known, counts as tier 0, which is below what any
// firework here needs.
qint64 userTier() {
    const auto& user = KXGlobalObject::sharedKXGlobalObject().user();
    return user && user->slevel ? user->slevel->pos : 0;
}

qint64 userGold() {
    const auto& user = KXGlobalObject::sharedKXGlobalObject().user();
    return user && user->rich && user->rich->gold ? user->rich->gold->count : 0;
}

}  // namespace

KXUseFireworkView::KXUseFireworkView(QWidget* parent, const QRect& frame) : View(parent, Qt::white) {
    setGeometry(frame);
    addCells();
    addBottomBar();
}

void KXUseFireworkView::addCells() {
    // In a panel 300 wide a cell is (300 - 20) / 4 = 70 wide. The sixth firework, at index 5,
    // falls in column 1 of the second row, at x 80 and y 80.
    const int cellWidth = (width() - 2 * sideMargin) / columns;
    int row = 0;
    for (const KXUseFireworkModel& model : MPUserTool::getFireworkArray()) {
        const QRect frame(sideMargin + row % columns * cellWidth, row / columns * cellHeight, cellWidth,
                          cellHeight);
        // The need follows the place in the array, not the model: index 0 needs tier 2, index 3
        // needs tier 5. Reordering the array changes who may light what.
        auto* cell = new KXUseFireworkCell(this, frame, model, userTier() >= lowestTier + row);
        ui::onTap(cell, [this, cell] { select(cell); });
        ++row;
    }
}

void KXUseFireworkView::addBottomBar() {
    const int top = height() - barHeight;
    (new ui::View(this, ui::theme::separator))->setGeometry(0, top, width(), 1);

    // The width of 0 is provisional: refreshGoldInfo() fits it to the text.
    goldLabel_ = new ui::Label(this, {}, ui::font(14));
    goldLabel_->setGeometry(16, top, 0, barHeight);
    rechargeArrow_ = ui::Button::withPicture(this, "ic_firework_recharge", [this] {
        if (delegate) {
            delegate->goToRecharge();
        }
    });

    auto* button = new ui::Button(this, "确定", ui::font(15));
    button->setBackgroundColor(ui::theme::accent);
    button->setCornerRadius(4);
    button->setGeometry(width() - 96, top + 12, 80, barHeight - 24);
    button->onClick = [this] { confirm(); };
}

// The label is resized before the arrow is moved, since the arrow sits at the label's right edge
// and would otherwise stay where the old amount ended.
void KXUseFireworkView::refreshGoldInfo() {
    goldLabel_->setText(QString("金币: %1").arg(userGold()));
    goldLabel_->resize(goldLabel_->sizeHint().width(), barHeight);
    rechargeArrow_->move(goldLabel_->geometry().right(),
                         goldLabel_->y() + (barHeight - rechargeArrow_->height()) / 2);
}

// The old cell is cleared first, so that a second tap on the same cell leaves it selected. A tap
// on a disabled cell drops the earlier choice, and the setSelected() call at the end does nothing
// for it.
void KXUseFireworkView::select(KXUseFireworkCell* cell) {
    if (selected_) {
        selected_->setSelected(false);
    }
    selected_ = cell->enabled() ? cell : nullptr;
    cell->setSelected(true);
}

void KXUseFireworkView::confirm() {
    if (!KXGlobalObject::sharedKXGlobalObject().isLogin) {
        return;
    }
    if (!selected_) {
        CommonFunc::showTip("请选择您要燃放的烟花", this);
        return;
    }
    const KXUseFireworkModel& model = selected_->model();
    if (userGold() < model.gold) {
        CommonFunc::showTip("金币不足", this);
        return;
    }
    // The tier is worked out before the question and captured by value, so a later tap on another
    // cell cannot change what was agreed to. For firework 8 a user at tier 6 sends 6; for any
    // other firework its own id is sent.
    const qint64 tier = model.fireworkId == privilegeFirework ? userTier() : model.fireworkId;
    CommonFunc::showConfirm("确认信息",
                            QString("您确认要花费%1, 在当前房间燃放%2").arg(model.detail, model.name),
                            ui::guarded(this, [this, tier](int button) {
                                if (button == confirmButton && delegate) {
                                    delegate->sendUseFirework(tier);
                                }
                            }));
}

}  // namespace kx
