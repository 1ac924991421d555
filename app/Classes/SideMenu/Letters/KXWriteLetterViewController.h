// Writes a new letter to a user who is named by nickname. Main thread.
#pragma once

#include "app/Classes/SideMenu/Letters/LetterFormPage.h"
#include "ui/controls/TextField.h"

namespace kx {

class KXWriteLetterViewController : public LetterFormPage {
protected:
    void viewDidLoad() override;
    void send() override;
    void leave() override { backBtnClick(); }

private:
    ui::TextField* addField(const QString& caption);

    ui::TextField* nameTF_ = nullptr;
    ui::TextField* titleTF_ = nullptr;
};

}  // namespace kx
