// The base of the app's pages: its own white navigation bar, the way back, and ready-made states for a
// page without content. Each state is built when it is first shown, and is independent of the others.
// Main thread.
#pragma once

#include "app/Classes/Other/Base/KXBaseViewControllerDelegate.h"
#include "ui/controls/Button.h"
#include "ui/controls/Label.h"
#include "ui/core/WeakDelegate.h"
#include "ui/pages/Navigation.h"

namespace kx {

class KXBaseViewController : public ui::Page {
public:
    static constexpr int navigationHeight = ui::theme::statusBarHeight + ui::theme::barHeight;

    using Page::Page;

    ui::WeakDelegate<KXBaseViewControllerDelegate> delegate;

    /// Builds the bar; for viewDidLoad(). The three below are null until then.
    void addBaseNavigation(const QString& title = {});
    ui::View* navBgView() const { return navBgView_; }
    ui::Label* titleLabel() const { return titleLabel_; }
    ui::Button* backBtn() const { return backBtn_; }
    /// Puts a button of the page's making at the right end of the bar.
    void setRightBarButton(ui::Button* button);

    /// The area below the bar, made on first use.
    ui::View* containerView();

    /// Pops the page, or dismisses it when there is nothing to pop to.
    virtual void backBtnClick() { goBack(true); }
    void directlyBack() { goBack(false); }
    void navIconClick();

    void showNeedLogin();
    virtual void hideNeedLogin();
    void showLoadFaild();
    void hideLoadFaild();
    void hideHomeTypeLoadFaild() { hideLoadFaild(); }
    /// The picture and the text of the first call stay.
    void showNormalNone(const QString& pictureName, const QString& text);
    void hideNormalNone();
    void showSearchHistoryNone();
    void hideSearchHistoryNone();

protected:
    /// The actions of the need-login button and of the network-failed picture.
    virtual void doLogin() {}
    virtual void loadFaildImgClick();

private:
    void goBack(bool animated);
    QPoint middle() const { return {width() / 2, height() / 2}; }
    /// A picture in the middle of the page, with the centre of a caption `captionOffset` below its bottom.
    ui::View* addCaptionedPicture(const QString& pictureName, ui::Label* caption, int captionOffset);

    ui::View* navBgView_ = nullptr;
    ui::Label* titleLabel_ = nullptr;
    ui::Button* backBtn_ = nullptr;
    ui::View* containerView_ = nullptr;
    ui::View* needLoginView_ = nullptr;
    ui::View* loadFaildImgView_ = nullptr;
    ui::View* noramlNoneImgView_ = nullptr;
    ui::View* historyNoneView_ = nullptr;
};

}  // namespace kx
