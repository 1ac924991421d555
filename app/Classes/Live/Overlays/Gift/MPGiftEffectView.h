// The area in which gifts and fireworks get banners: two at a time, while up to twenty wait. Main thread.
#pragma once

#include <QJsonObject>
#include <vector>

#include "app/Classes/Live/Overlays/Gift/MPBaseEffectView.h"

namespace kx {

struct KXFireWorkModel;
class MPFireworkCell;

class MPGiftEffectView : public ui::View {
public:
    using Banners = std::vector<MPBaseEffectView*>;

    explicit MPGiftEffectView(QWidget* parent);

    /// From a whole "Gift.Use". A sender's repeated gift counts up in the banner that it already has.
    void addGiftEffect(const QJsonObject& command, bool isGame);
    void addFireWorkEffect(const KXFireWorkModel& model);
    void cleanData();

    /// Oldest first.
    const Banners& giftEffectList() const { return giftEffectList_; }
    /// The next first.
    const Banners& giftEffectWaitList() const { return giftEffectWaitList_; }

private:
    /// Whether a banner that is waiting or on show has taken the gift.
    bool checkDisplayingWithUId(const QString& uid, qint64 tid, qint64 count);
    /// Shows the banner, or queues it, sorted if `sorts`, behind a bounded number of others.
    void enqueue(MPBaseEffectView* banner, bool sorts);
    /// The firework banner that a new one would push out of the waiting list, taken out of it; else null.
    MPFireworkCell* takeFireworkThatGivesWay(const QRect& frame);
    void showEffect(MPBaseEffectView* banner);
    void refreshDelay(MPBaseEffectView* banner);
    void hideEffect(MPBaseEffectView* banner);

    Banners giftEffectList_;
    Banners giftEffectWaitList_;
};

}  // namespace kx
