// A row of the ranking of fans: the place, the medal, the name and the intimacy. Main thread.
#pragma once

#include "app/Classes/Live/Overlays/Fans/KXFansInfo.h"
#include "app/Classes/Other/Base/KXBaseCell.h"

namespace ui {
class Label;
}

namespace kx {

class MPFansRankCell : public KXBaseCell {
public:
    static constexpr int getCellHeight() { return 40; }

    MPFansRankCell();

    /// What is written on the medal.
    void setBadgeName(const QString& badgeName);
    /// From 0. Only the first three places show their number.
    void setRank(int rank);
    void setFansInfo(const KXFansInfo& fansInfo);

private:
    ui::Label* rankLabel_;
    ui::ImageView* badgeImageView_;
    ui::Label* badgeLabel_;
    ui::Label* closeLabel_;
    ui::Label* nickName_;
};

}  // namespace kx
