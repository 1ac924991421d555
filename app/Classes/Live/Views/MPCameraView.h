// The camera panel: the tabs for beauty and filters, shown in a ui::Popup at the bottom. It changes nothing
// itself; every choice goes to its delegate. Main thread.
#pragma once

#include "app/Classes/Live/Views/MPBeautySettingView.h"
#include "app/Classes/Live/Views/MPFilterView.h"

namespace ui {
class Pager;
}

namespace kx {

class MPCameraViewDelegate : public BeautySettingViewDelegate, public MPFilterViewDelegate {};

class MPCameraView : public ui::Page {
public:
    /// With a parent, the panel and what is set in it outlive its popups. It is hidden until one shows it.
    explicit MPCameraView(const QRect& contentFrame, QWidget* parent = nullptr);

    /// A tab takes it over when it is first shown.
    ui::WeakDelegate<MPCameraViewDelegate> delegate;

    /// Sets up the popup that the panel lies in; to be called for each new one.
    void initPop();

protected:
    void viewDidLoad() override;
    void layoutSubviews() override;

private:
    Page* makeTab(int index) const;

    QRect contentFrame_;
    ui::Pager* pager_ = nullptr;
};

}  // namespace kx
