// Answers a received letter under its own title, then returns to the mailbox. Main thread.
#pragma once

#include "app/Classes/SideMenu/Letters/KXPrivateLetterDetail.h"
#include "app/Classes/SideMenu/Letters/LetterFormPage.h"

namespace kx {

class KXReplyViewController : public LetterFormPage {
public:
    explicit KXReplyViewController(KXPrivateLetterDetail model) : model_(std::move(model)) {}

protected:
    void viewDidLoad() override;
    void send() override;
    void leave() override { popToBox(); }

private:
    ui::Label* addLine(const QString& caption, const QString& value);
    void popToBox();

    const KXPrivateLetterDetail model_;
};

}  // namespace kx
