// What a KXBaseViewController lets another object decide. Main thread.
#pragma once

namespace kx {

class KXBaseViewControllerDelegate {
public:
    /// Returning true takes the back button over: the page then stays where it is.
    virtual bool baseBackBtnClick() { return false; }
    virtual void baseHomeLogoClick() {}
    virtual void baseLoadFaildImgClick() {}

protected:
    ~KXBaseViewControllerDelegate() = default;
};

}  // namespace kx
