// A letter's other party, time and body, and for a received letter the button to reply. Main thread.
#pragma once

#include "app/Classes/SideMenu/Letters/KXPrivateLetterDetail.h"
#include "app/Classes/SideMenu/Letters/KXTopLeftLabel.h"
#include "ui/controls/ImageView.h"
#include "ui/core/WeakDelegate.h"

namespace kx {

class KXPrivateLetterDetailView;

class KXPrivateLetterDetailViewDelegate {
public:
    virtual ~KXPrivateLetterDetailViewDelegate() = default;
    virtual void detailViewBtnClicked(KXPrivateLetterDetailView* /*view*/) {}
};

class KXPrivateLetterDetailView : public ui::View {
public:
    KXPrivateLetterDetailView(QWidget* parent, const QRect& frame, bool isFromRecieveBox);

    ui::WeakDelegate<KXPrivateLetterDetailViewDelegate> delegate;

    void detailViewDataModel(const KXPrivateLetterDetail& model);

private:
    void setupHeader();
    void setupBody();

    const bool isFromRecieveBox_;
    ui::ImageView* iconView_ = nullptr;
    ui::Label* nickNameLabel_ = nullptr;
    ui::Label* timeLabel_ = nullptr;
    KXTopLeftLabel* contentLabel_ = nullptr;
};

}  // namespace kx
