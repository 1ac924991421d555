#include "app/Classes/Live/Overlays/Gift/MPGiftEffectView.h"

#include <algorithm>

#include "app/Classes/Live/Overlays/Gift/MPFireworkCell.h"
#include "app/Classes/Live/Overlays/Gift/MPGiftCell.h"
#include "app/Classes/Live/Overlays/Gift/MPGiftHelper.h"
#include "app/Common/Extension/Json.h"
#include "app/Network/Barrage/KXFireWorkModel.h"

namespace kx {
namespace {

constexpr std::size_t mostOnShow = 2;
/// Two senders who keep giving hold the two places on show for as long as they go on, and a busy room
/// lights fireworks faster than their banners can leave: the queue is kept to what would still be news.
constexpr std::size_t mostWaiting = 20;
/// Left of the area, from where a banner slides in.
constexpr int startLeft = -200;

bool isTooSmallForBanner(qint64 tid) {
    return tid == 1 || tid == 2;
}

MPGiftCell* findGift(const MPGiftEffectView::Banners& banners, const QString& uid, qint64 tid) {
    const auto found = std::ranges::find_if(banners, [&](const MPBaseEffectView* banner) {
        return banner->type == MPBaseEffectView::Type::gift && !banner->isLeaving() && banner->uid == uid &&
               banner->tid == tid;
    });
    return found == banners.end() ? nullptr : static_cast<MPGiftCell*>(*found);
}

}  // namespace

MPGiftEffectView::MPGiftEffectView(QWidget* parent) : View(parent) {
    setInteractive(false);
}

void MPGiftEffectView::addGiftEffect(const QJsonObject& command, bool isGame) {
    const QJsonObject data = safeDictForKey(command, "data");
    const QString uid = safeStringValueForKey(data, "uid");
    const qint64 tid = safeIntegerValueForKey(data, "tid");
    const qint64 count = safeIntegerValueForKey(data, "count");
    if (checkDisplayingWithUId(uid, tid, count) || isTooSmallForBanner(tid)) {
        return;
    }
    auto* banner = new MPGiftCell(this, {startLeft, height() - 55, 190, 45}, isGame);
    if (qMulOverflow(count, MPGiftHelper::getGiftPriceWithTid(QString::number(tid)), &banner->totalPrice)) {
        banner->totalPrice = std::numeric_limits<qint64>::max();
    }
    banner->uid = uid;
    banner->tid = tid;
    banner->setGiftData(command);
    enqueue(banner, true);
}

void MPGiftEffectView::addFireWorkEffect(const KXFireWorkModel& model) {
    if (model.bp == 0) {
        return;
    }
    const QRect frame(startLeft, height() - 50, 180, 50);
    MPFireworkCell* banner = takeFireworkThatGivesWay(frame);
    if (!banner) {
        banner = new MPFireworkCell(this, frame);
    }
    banner->setFireworkData(model);
    enqueue(banner, false);
}

// A room that lights fireworks faster than banners leave keeps the waiting list full, and a firework banner
// at its front gives way to each new one. That banner, never shown, takes the new firework in its place and
// goes to the back, so a flood makes and destroys no banner for each firework.
MPFireworkCell* MPGiftEffectView::takeFireworkThatGivesWay(const QRect& frame) {
    if (giftEffectList_.size() < mostOnShow || giftEffectWaitList_.size() < mostWaiting) {
        return nullptr;
    }
    auto* front = dynamic_cast<MPFireworkCell*>(giftEffectWaitList_.front());
    if (!front || front->geometry() != frame) {
        return nullptr;
    }
    giftEffectWaitList_.erase(giftEffectWaitList_.begin());
    return front;
}

void MPGiftEffectView::cleanData() {
    qDeleteAll(std::exchange(giftEffectWaitList_, {}));
    qDeleteAll(std::exchange(giftEffectList_, {}));
}

bool MPGiftEffectView::checkDisplayingWithUId(const QString& uid, qint64 tid, qint64 count) {
    if (MPGiftCell* waiting = findGift(giftEffectWaitList_, uid, tid)) {
        waiting->updateGiftCountUI(count);
        return true;
    }
    if (MPGiftCell* onShow = findGift(giftEffectList_, uid, tid)) {
        onShow->updateGiftCountUI(count);
        refreshDelay(onShow);
        return true;
    }
    return false;
}

void MPGiftEffectView::enqueue(MPBaseEffectView* banner, bool sorts) {
    if (giftEffectList_.size() < mostOnShow) {
        showEffect(banner);
        return;
    }
    giftEffectWaitList_.push_back(banner);
    if (sorts) {
        std::ranges::stable_sort(giftEffectWaitList_, {}, &MPBaseEffectView::totalPrice);
    }
    // The front is the cheapest and, among equals, the oldest: it gives way. Its gift or firework still has
    // its chat line, and a firework its place in the badge.
    while (giftEffectWaitList_.size() > mostWaiting) {
        delete giftEffectWaitList_.front();
        giftEffectWaitList_.erase(giftEffectWaitList_.begin());
    }
}

void MPGiftEffectView::showEffect(MPBaseEffectView* banner) {
    std::erase(giftEffectWaitList_, banner);
    std::ranges::for_each(giftEffectList_, &MPBaseEffectView::pushUp);
    giftEffectList_.push_back(banner);
    banner->showWithAnimate(true);
    refreshDelay(banner);
}

void MPGiftEffectView::refreshDelay(MPBaseEffectView* banner) {
    banner->startDisplayTime([this, banner] { hideEffect(banner); });
}

void MPGiftEffectView::hideEffect(MPBaseEffectView* banner) {
    banner->hideWithAnimate(true, [this, banner] {
        std::erase(giftEffectList_, banner);
        banner->remove();
        if (!giftEffectWaitList_.empty()) {
            showEffect(giftEffectWaitList_.front());
        }
    });
}

}  // namespace kx
