// The link-mic applicants, as a sheet at the bottom of the camera room: the host's link-mic switch, and a row
// for each applicant. It is shown in a ui::Popup, which it sets up itself. Main thread, which its entry
// points check.
//
// The switch speaks to the chat server itself; everything else that the rows ask is the delegate's to do.
#pragma once

#include <vector>

#include "app/Classes/Live/LinkMic/MPApplyUserCell.h"
#include "ui/pages/Page.h"

namespace ui {
class Label;
class ListView;
class Switch;
}  // namespace ui

namespace kx {

/// The room. A row's sender is the cell; accepting closes the list.
class MPApplyLinkViewDelegate : public MPApplyUserCellDelegate {
public:
    /// The host has turned the switch on, or confirmed turning it off; the chat server has been told.
    virtual void linkMicSwitchDidChange(bool /*on*/) {}
};

class MPApplyLinkView : public ui::Page, public MPApplyUserCellDelegate {
public:
    static constexpr int sheetHeight = 274;

    /// With a parent, the list outlives its popups. It is hidden until one shows it.
    explicit MPApplyLinkView(const QRect& contentFrame, QWidget* parent = nullptr);

    ui::WeakDelegate<MPApplyLinkViewDelegate> delegate;

    /// Sets up the popup that the list lies in; to be called for each new one.
    void initPop();
    /// Closes the popup.
    void backgroundTap();

    const std::vector<MPLinkUser>& userList() const { return userList_; }
    void updateLinkMicList(std::vector<MPLinkUser> users);
    /// The first with that user id; the table reloads in any case.
    void removeUserFromList(const MPLinkUser& user);
    /// How many of the listed are linked now.
    qint64 currentLinkMicNum() const;

    /// The switch's action. Off asks the host first, and may turn the switch back on.
    void linkStatusChanged(bool on);

    void ignoreUser(MPApplyUserCell* sender, const MPLinkUser& user) override;
    void allowUser(MPApplyUserCell* sender, const MPLinkUser& user) override;
    void kickUser(MPApplyUserCell* sender, const MPLinkUser& user) override;

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;

private:
    /// "确定" in the alert of the switch.
    void turnOff();
    /// The title and the empty list follow the switch.
    void showSwitchState(bool on);
    void reloadTable();

    QRect contentFrame_;
    std::vector<MPLinkUser> userList_;
    // Made by viewDidLoad().
    ui::Label* titleLabel_ = nullptr;
    ui::Switch* linkMicSwitch_ = nullptr;
    ui::View* line_ = nullptr;
    ui::ListView* tableView_ = nullptr;
    ui::View* emptyState_ = nullptr;  ///< Owned by the table.
};

}  // namespace kx
