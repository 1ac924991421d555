// Loads one letter and shows it in full. Main thread.
#pragma once

#include "app/Classes/SideMenu/Letters/KXPrivateLetterDetailView.h"
#include "app/Classes/SideMenu/LightPage.h"

namespace kx {

class KXLetterDetailViewController : public LightPage, public KXPrivateLetterDetailViewDelegate {
public:
    KXLetterDetailViewController(qint64 id, bool isFromRecieveBox)
        : ID_(id), isFromRecieveBox_(isFromRecieveBox) {}

    void detailViewBtnClicked(KXPrivateLetterDetailView* view) override;

protected:
    void viewDidLoad() override;

private:
    void requestData();
    void loadFailed();

    const qint64 ID_;
    const bool isFromRecieveBox_;
    std::optional<KXPrivateLetterDetail> model_;
    KXPrivateLetterDetailView* contentView_ = nullptr;
};

}  // namespace kx
