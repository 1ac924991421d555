/*
 * Shows the link-mic switch over the list of users who apply, inside a popup. Switching on takes
 * effect at once, while switching off waits for the host's confirmation; both tell the chat
 * server, save the choice in the global object and then inform the delegate. The list is replaced
 * or trimmed from outside on the main thread and redrawn after each change. The row buttons come
 * back through the cell delegate and are passed on to this view's own delegate.
 */
#include "app/Classes/Live/LinkMic/MPApplyLinkView.h"

#include <QPointer>
#include <algorithm>

#include "app/Classes/Live/Overlays/OverlayStyle.h"
#include "app/Common/UI/CommonFunc.h"
#include "app/Common/UI/WidgetExtensions.h"
#include "app/Datas/KXGlobalObject.h"
#include "app/Network/Barrage/BarrageTool.h"
#include "platform/core/MainQueue.h"
#include "platform/core/ThreadCheck.h"
#include "ui/controls/ImageView.h"
#include "ui/controls/Label.h"
#include "ui/controls/Switch.h"
#include "ui/core/Layer.h"
#include "ui/lists/ListView.h"
#include "ui/overlays/Popup.h"

namespace kx {
namespace {

constexpr QColor sheetColor(248, 248, 248);
constexpr ui::Shadow sheetShadow{ui::rgb(0x000000, 0.8), {0, -4}, 4};

constexpr int headerHeight = 44;
constexpr int headerInset = 12;
constexpr int titleFontSize = 14;
constexpr QColor titleColor(165, 167, 170);
constexpr QColor switchTint(18, 183, 245);
constexpr QColor lineColor(221, 221, 221);
constexpr int tableTop = 45;

constexpr int emptyRaise = 20;
constexpr int emptySpacing = 10;
constexpr int emptyTitleFontSize = 14;
constexpr QColor emptyTitleColor(34, 34, 34);
constexpr int emptyTipFontSize = 12;
constexpr QColor emptyTipColor(165, 167, 170);

QString switchTitle(bool on) {
    return on ? "已开启连麦功能" : "未开启连麦功能";
}

/// What an empty list shows: a picture, a title and, always, who may apply.
class EmptyState : public ui::View {
public:
    explicit EmptyState(QWidget* parent)
        : View(parent),
          picture_(new ui::ImageView(this)),
          title_(labelWithText(this, {}, emptyTitleFontSize, emptyTitleColor, Qt::AlignHCenter)),
          tip_(labelWithText(this, "粉丝等级达到10级可以申请连麦", emptyTipFontSize, emptyTipColor,
                             Qt::AlignHCenter)) {
        setInteractive(false);
    }

    void setSwitchOn(bool on) {
        picture_->setPicture(on ? "ic_no_apply_linkmic" : "ic_apply_linkmic");
        // Sized before the layout, which computes the whole block from the picture's height; the
        // two pictures may differ in size, so the layout is run again here.
        picture_->sizeToFit();
        title_->setText(on ? "暂无请求，召唤粉丝参与" : "开启连麦后可以和用户视频互动");
        layoutSubviews();
    }

protected:
    void layoutSubviews() override {
        const int titleHeight = title_->sizeHint().height();
        const int tipHeight = tip_->sizeHint().height();
        const int total = picture_->height() + emptySpacing + titleHeight + emptySpacing + tipHeight;
        // Centres the block 20 above the middle. With height 300, picture 80, title 18 and tip 16,
        // the total is 134 and top is 150 - 20 - 67 = 63; the title then starts at 153 and the tip
        // at 181.
        int top = height() / 2 - emptyRaise - total / 2;
        picture_->move((width() - picture_->width()) / 2, top);
        top += picture_->height() + emptySpacing;
        title_->setGeometry(0, top, width(), titleHeight);
        top += titleHeight + emptySpacing;
        tip_->setGeometry(0, top, width(), tipHeight);
    }

private:
    ui::ImageView* picture_;
    ui::Label* title_;
    ui::Label* tip_;
};

}  // namespace

MPApplyLinkView::MPApplyLinkView(const QRect& contentFrame, QWidget* parent)
    : Page(parent), contentFrame_(contentFrame) {
    hide();
    setBackgroundColor(sheetColor);
    // Only the size of the frame is used, here and for the popup; its position is ignored.
    resize(contentFrame.size());
}

void MPApplyLinkView::initPop() {
    platform::assertOn(platform::mainQueue());
    auto* popup = ui::Popup::of(this);
    // Without a popup around it, the page skips the styling and still works as a plain view.
    if (!popup) {
        return;
    }
    popup->setContentSize(contentFrame_.size());
    popup->setBarHidden(true);
    popup->panel()->setBackgroundColor(Qt::transparent);
    ui::layer(popup->panel()).setShadow(sheetShadow);
    popup->backdrop()->setBackgroundColor(Qt::transparent);
    popup->setClosesOnBackdropTap(true);
}

void MPApplyLinkView::viewDidLoad() {
    initPop();
    // The saved choice sets the title, the switch and the empty state alike, so the three agree
    // from the start.
    const bool on = KXGlobalObject::sharedKXGlobalObject().useLinkMic;

    titleLabel_ = labelWithText(this, switchTitle(on), titleFontSize, titleColor);
    linkMicSwitch_ = new ui::Switch(this, on);
    linkMicSwitch_->setTintColor(switchTint);
    linkMicSwitch_->setBackgroundColor(Qt::white);
    linkMicSwitch_->setCornerRadius(linkMicSwitch_->sizeHint().height() / 2.0);
    linkMicSwitch_->sizeToFit();
    linkMicSwitch_->onChange = [this](bool isOn) { linkStatusChanged(isOn); };
    line_ = createSeperatorLine(this, lineColor);

    tableView_ = new ui::ListView(this);
    tableView_->setRowHeight(MPApplyUserCell::cellHeight);
    tableView_->setSeparator(lineColor, 0);
    // Rows are read from userList_ by index without a check, so every change to the list has to be
    // followed by a reload before the table asks for a row again.
    tableView_->rowCount = [this](int) { return static_cast<int>(userList_.size()); };
    tableView_->makeCell = [this](ui::IndexPath path) {
        auto* cell = new MPApplyUserCell;
        cell->setObjectName(MPApplyUserCell::reuseIdentifier);
        cell->delegate = this;
        cell->setUser(userList_[path.row]);
        return cell;
    };
    emptyState_ = new EmptyState(nullptr);
    tableView_->setEmptyView(emptyState_);
    showSwitchState(on);
    layoutSubviews();
    tableView_->reloadData();
}

void MPApplyLinkView::layoutSubviews() {
    // A layout may come before viewDidLoad has made the children. The table is the last made of
    // the four placed here, so once it exists the others do too.
    if (!tableView_) {
        return;
    }
    const int middle = headerHeight / 2;
    // With width 375 and a switch 51 wide, the switch starts at 375 - 12 - 51 = 312 and the title
    // is 312 - 24 = 288 wide, which leaves a gap of 12 between them.
    linkMicSwitch_->move(width() - headerInset - linkMicSwitch_->width(),
                         middle - linkMicSwitch_->height() / 2);
    titleLabel_->setGeometry(headerInset, 0, linkMicSwitch_->x() - 2 * headerInset, headerHeight);
    line_->setGeometry(0, headerHeight, width(), 1);
    tableView_->setGeometry(0, tableTop, width(), height() - tableTop);
}

void MPApplyLinkView::backgroundTap() {
    dismissPopup(this);
}

void MPApplyLinkView::updateLinkMicList(std::vector<MPLinkUser> users) {
    platform::assertOn(platform::mainQueue());
    // May run before the page has loaded: the users are kept, reloadTable does nothing without a
    // table, and viewDidLoad shows them later.
    userList_ = std::move(users);
    reloadTable();
}

void MPApplyLinkView::removeUserFromList(const MPLinkUser& user) {
    platform::assertOn(platform::mainQueue());
    // Matches by userid alone, so the other fields of the given user may be out of date. Only the
    // first match goes; an unknown user leaves the list as it was.
    const auto found = std::ranges::find(userList_, user.userid, &MPLinkUser::userid);
    if (found != userList_.end()) {
        userList_.erase(found);
    }
    reloadTable();
}

qint64 MPApplyLinkView::currentLinkMicNum() const {
    // Counts users whose status is linked; those still waiting are in the list but not in the
    // number.
    return std::ranges::count(userList_, MPLinkUser::linked, &MPLinkUser::status);
}

void MPApplyLinkView::linkStatusChanged(bool on) {
    platform::assertOn(platform::mainQueue());
    auto& global = KXGlobalObject::sharedKXGlobalObject();
    BarrageTool& chat = BarrageTool::sharedBarrageTool();
    if (on) {
        showSwitchState(true);
        // The server hears of the switch before it is asked for the link-mic info and the list.
        // The delegate comes last, when the choice is already saved.
        chat.sendLMSwitch(1);
        global.useLinkMic = true;
        KXGlobalObject::saveData();
        chat.getLMInfo();
        chat.getLMList();
        if (delegate) {
            delegate->linkMicSwitchDidChange(true);
        }
        return;
    }
    // The confirmation can outlive this view, so its handler holds a weak pointer and does nothing
    // once the view is gone.
    const QPointer<MPApplyLinkView> self(this);
    CommonFunc::showConfirm("是否关闭连麦功能?", "关闭后，粉丝将无法与您连麦", [self](int index) {
        if (!self) {
            return;
        }
        if (index == 1) {
            self->turnOff();
        } else {
            // The control has already moved to off by the host's tap, so a refusal must move it
            // back. Neither the server nor the saved choice has been touched by then.
            if (self->linkMicSwitch_) {
                self->linkMicSwitch_->setOn(true, true);
            }
            self->showSwitchState(true);
        }
    });
}

void MPApplyLinkView::turnOff() {
    // Emptied first, so that currentLinkMicNum already gives 0 when the delegate hears of the
    // change.
    userList_.clear();
    showSwitchState(false);
    BarrageTool::sharedBarrageTool().sendLMSwitch(0);
    reloadTable();
    KXGlobalObject::sharedKXGlobalObject().useLinkMic = false;
    KXGlobalObject::saveData();
    if (delegate) {
        delegate->linkMicSwitchDidChange(false);
    }
}

void MPApplyLinkView::showSwitchState(bool on) {
    if (titleLabel_) {
        titleLabel_->setText(switchTitle(on));
    }
    if (emptyState_) {
        // The cast is unchecked: emptyState_ may hold nothing but the EmptyState made in
        // viewDidLoad.
        static_cast<EmptyState*>(emptyState_)->setSwitchOn(on);
    }
}

void MPApplyLinkView::reloadTable() {
    if (tableView_) {
        tableView_->reloadData();
    }
}

void MPApplyLinkView::ignoreUser(MPApplyUserCell* sender, const MPLinkUser& user) {
    // The row stays for now; it goes when the list is next updated or the user is removed from it.
    if (delegate) {
        delegate->ignoreUser(sender, user);
    }
}

void MPApplyLinkView::allowUser(MPApplyUserCell* sender, const MPLinkUser& user) {
    if (!delegate) {
        return;
    }
    // The delegate may destroy this view while it handles the call, so the popup is dismissed only
    // if the view is still there.
    const QPointer<MPApplyLinkView> self(this);
    delegate->allowUser(sender, user);
    if (self) {
        backgroundTap();
    }
}

void MPApplyLinkView::kickUser(MPApplyUserCell* sender, const MPLinkUser& user) {
    // Leaves the popup open, unlike allowUser, so the host can go on with the other rows.
    if (delegate) {
        delegate->kickUser(sender, user);
    }
}

}  // namespace kx
