/*
 * Keeps one shared price table, which refreshes fill and the static lookup reads.
 */
#include "app/Classes/Live/Overlays/Gift/MPGiftHelper.h"

namespace kx {

MPGiftHelper& MPGiftHelper::sharedMPGiftHelper() {
    static auto* helper = new MPGiftHelper;
    return *helper;
}

qint64 MPGiftHelper::getGiftPriceWithTid(const QString& tid) {
    return sharedMPGiftHelper().prices_.value(tid);
}

void MPGiftHelper::refreshGiftArr(const std::vector<KXGiftModel>& gifts) {
    // Types absent from `gifts` keep their earlier price; of duplicates, the last wins.
    for (const KXGiftModel& gift : gifts) {
        prices_[gift.tid] = gift.price;
    }
}

}  // namespace kx
