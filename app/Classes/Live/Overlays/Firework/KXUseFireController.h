// The sheet from which the host lights a firework. It is shown in a ui::Popup, which it closes once a choice
// is confirmed. Main thread.
#pragma once

#include "app/Classes/Live/Overlays/Firework/KXUseFireworkView.h"
#include "ui/pages/Page.h"

namespace kx {

class KXUseFireController : public ui::Page, public KXUseFireworkViewDelegate {
public:
    static constexpr QSize contentSizeInPopup{300, 260};

    KXUseFireController();

    void sendUseFirework(qint64 tier) override;

protected:
    void viewDidLoad() override;
};

}  // namespace kx
