/*
 * Turns the numbers that come with a user into what the chat shows: titles, badge file names and
 * colours. Level and permission lookups go through two constant tables, and a number missing from
 * them yields an empty string or a fallback colour rather than an error. The fans title and the
 * avatar address also depend on the current room and the settings, which are read on each call.
 */
#include "app/Classes/Live/Overlays/Chat/MPUserTool.h"

#include <algorithm>
#include <array>

#include "app/Common/Extension/Text.h"
#include "app/Datas/KXGlobalObject.h"

namespace kx::MPUserTool {
namespace {

// `badge` is the middle part of the picture's file name, as badgeName() puts it together.
struct Tier {
    const char* title;
    const char* badge;
};

/// From tier 1. The last two have a single level.
constexpr std::array<Tier, 9> tiers{{{"青铜", "qt"},
                                     {"白银", "by"},
                                     {"黄金", "hj"},
                                     {"白金", "bj"},
                                     {"钻石", "zs"},
                                     {"大师", "ds"},
                                     {"王者", "wz"},
                                     {"神", "s"},
                                     {"创世神", "css"}}};
// Tiers above this one have just the badge 01, and no dimmed badge.
constexpr qint64 lastGradedTier = 7;
constexpr qint64 levelsPerTier = 5;

// A null `badge` means that the permission has a name colour but no picture.
struct Permission {
    qint64 value;
    const char* badge;
    QColor nameColor;
};

constexpr QColor viewerColor(208, 208, 208);
constexpr QColor staffColor(254, 67, 0);
constexpr std::array<Permission, 7> permissions{{{0, nullptr, viewerColor},
                                                 {1, nullptr, viewerColor},
                                                 {5, nullptr, QColor(13, 162, 245)},
                                                 {10, "ic_admin_room.png", staffColor},
                                                 {20, "ic_admin_room.png", staffColor},
                                                 {30, "ic_anchor.png", staffColor},
                                                 {40, "ic_admin_super.png", staffColor}}};

constexpr qint64 lastPaleMedal = 6;

// Positions count from 1, the array from 0; 0 and anything past the last tier give null, so
// callers check before they dereference.
const Tier* findTier(qint64 pos) {
    return pos >= 1 && pos <= std::ssize(tiers) ? &tiers[pos - 1] : nullptr;
}

// Matches the exact value, not a range: 15 finds nothing, although 10 and 20 are listed.
const Permission* findPermission(qint64 value) {
    const auto* found = std::ranges::find(permissions, value, &Permission::value);
    return found == permissions.end() ? nullptr : found;
}

// Pads but never shortens: 3 gives "03", 12 gives "12" and 100 gives "100".
QString twoDigits(qint64 number) {
    return QString::asprintf("%02lld", number);
}

QString badgeName(const Tier& tier, qint64 number, const char* ending) {
    return QString("ic_level_%1_%2%3").arg(tier.badge, twoDigits(number), ending);
}

}  // namespace

QString getSLevelTitle(qint64 pos) {
    return findTier(pos) ? findTier(pos)->title : "";
}

QString getSLevelImgWithPos(qint64 pos, qint64 slevel, qint64 type) {
    if (pos < 0 || pos > std::ssize(tiers)) {
        return "";
    }
    // Within a tier the badges count down to 01.
    const qint64 levelsLeft = pos * levelsPerTier - static_cast<qint32>(slevel);
    if (type == 0) {
        // Position 0 passes the range check above but has no tier, so it must return before
        // findTier() is dereferenced.
        return pos == 0 ? "" : badgeName(*findTier(pos), pos > lastGradedTier ? 1 : levelsLeft + 1, ".png");
    }
    // At a tier's last level the next badge is the first of the tier above: level 10 of tier 2
    // gives ic_level_hj_05_no.png. Position 0 with level 0 leads to tier 1 in the same way, and
    // the end of tier 7 gives "".
    const qint64 next = levelsLeft == 0 ? pos + 1 : pos;
    if (next < 1 || next > lastGradedTier) {
        return "";
    }
    return badgeName(*findTier(next), levelsLeft == 0 ? levelsPerTier : levelsLeft, "_no.png");
}

QString getPermissionImageName(qint64 permission) {
    const Permission* found = findPermission(permission);
    // A null pointer becomes a null QString, so an unknown permission and one without a badge look
    // the same to the caller.
    return found ? found->badge : nullptr;
}

QColor getUserNameColorType(qint64 permission) {
    const Permission* found = findPermission(permission);
    return found ? found->nameColor : Qt::white;
}

QColor getMessageContentColorType(qint64 permission) {
    return findPermission(permission) ? QColor(248, 248, 248) : QColor();
}

QString getFansMedalName(qint64 fansLevel) {
    return "ic_medal_" + twoDigits(fansLevel) + ".png";
}

QColor getFansTitleColor(qint64 fansLevel) {
    // Level 6 is still grey, level 7 is the first in white.
    return fansLevel > lastPaleMedal ? Qt::white : QColor(102, 102, 102);
}

QString getFansTitle() {
    const auto& room = KXGlobalObject::sharedKXGlobalObject().roomInfo;
    // The default serves both when there is no room and when the room has set no title.
    return room && !room->fansTitle.isEmpty() ? room->fansTitle : "粉丝";
}

QString getUserAvatar(const QString& uid, const QString& imageName) {
    const QString hash = MD5Hash(uid);
    // A hash starting with "abcde" gives the folders ab/cde. All the parts go in through one arg()
    // call, so a percent sign in `uid` or `imageName` is not taken for a placeholder.
    return QString("%1/avatar/%2/%3/%4_%5.jpg-medium")
        .arg(textSetting("api.pictureUrl"), hash.left(2), hash.mid(2, 3), uid, imageName);
}

// The price stands twice in each paid entry, as a number and in words, so change both together.
// The last entry pairs 8 with firework_9, unlike the others, whose numbers agree.
std::vector<KXUseFireworkModel> getFireworkArray() {
    return {{2, "白银烟花", 2000, "2000金币", "firework_2"},
            {3, "黄金烟花", 5000, "5000金币", "firework_3"},
            {4, "白金烟花", 10000, "10000金币", "firework_4"},
            {5, "钻石烟花", 20000, "20000金币", "firework_5"},
            {6, "大师烟花", 30000, "30000金币", "firework_6"},
            {7, "王者烟花", 40000, "40000金币", "firework_7"},
            {8, "神/创世神烟花", 0, "7日等级特权(免费)", "firework_9"}};
}

}  // namespace kx::MPUserTool
