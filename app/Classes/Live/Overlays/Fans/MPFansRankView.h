// A room's ranking of fans, on a dark frosted backdrop. Main thread.
#pragma once

#include <vector>

#include "app/Classes/Live/Overlays/Fans/KXFansInfo.h"
#include "ui/core/View.h"

namespace ui {
class ListView;
}

namespace kx {

class MPFansRankView : public ui::View {
public:
    /// `badgeName` is what the room calls its fans.
    MPFansRankView(QWidget* parent, const QRect& frame, const QString& badgeName);

    /// The best first.
    void setFans(std::vector<KXFansInfo> fans);

protected:
    void layoutSubviews() override;

private:
    ui::View* blurView_;
    ui::ListView* tableView_;
    std::vector<KXFansInfo> fans_;
};

}  // namespace kx
