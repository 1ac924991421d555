// A row of the link-mic applicants: the name line, and the buttons that the applicant's status allows. Main
// thread.
#pragma once

#include "app/Classes/Live/LinkMic/MPLinkUser.h"
#include "ui/core/WeakDelegate.h"
#include "ui/lists/ListCell.h"

namespace ui {
class Button;
class ImageView;
class RichLabel;
}  // namespace ui

namespace kx {

class MPApplyUserCell;

/// What the host does to an applicant. The list passes each on to its own delegate.
class MPApplyUserCellDelegate {
public:
    virtual ~MPApplyUserCellDelegate() = default;

    virtual void ignoreUser(MPApplyUserCell* /*sender*/, const MPLinkUser& /*user*/) {}
    virtual void allowUser(MPApplyUserCell* /*sender*/, const MPLinkUser& /*user*/) {}
    virtual void kickUser(MPApplyUserCell* /*sender*/, const MPLinkUser& /*user*/) {}
};

class MPApplyUserCell : public ui::ListCell {
public:
    static constexpr auto reuseIdentifier = "linkUserCellIdentifier";
    static constexpr int cellHeight = 45;

    MPApplyUserCell();

    ui::WeakDelegate<MPApplyUserCellDelegate> delegate;

    const MPLinkUser& user() const { return user_; }
    /// Shows the buttons of its status, and builds the name line.
    void setUser(const MPLinkUser& user);

    // The buttons' actions.
    void ignoreUser();
    void allowUser();
    void kickUser();

protected:
    void layoutSubviews() override;

private:
    MPLinkUser user_;
    ui::RichLabel* nameLabel_;
    ui::Button* ignoreBtn_;
    ui::Button* allowBtn_;
    ui::Button* stopBtn_;
    ui::ImageView* statusIcon_;
};

}  // namespace kx
