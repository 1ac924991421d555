// The dark page, with its own back button and title, on which the speed test and its report stand. Main
// thread.
#pragma once

#include "ui/core/Theme.h"
#include "ui/pages/Page.h"

namespace kx {

class SpeedPage : public ui::Page {
protected:
    static constexpr QColor textColor = ui::rgb(0x8C9EC8);
    static constexpr QColor accentColor = ui::rgb(0x0DA2F5);

    explicit SpeedPage(const QString& title) { setTitle(title); }

    void viewDidLoad() override;
    void viewWillAppear() override;

    /// A frame that is centred across the page.
    QRect centred(int top, int frameWidth, int frameHeight) const {
        return {(width() - frameWidth) / 2, top, frameWidth, frameHeight};
    }

private:
    void backBtnClick();
};

}  // namespace kx
