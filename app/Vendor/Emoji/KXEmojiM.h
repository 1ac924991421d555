// A set of emojis, and how it divides into the pages of a keyboard of some width. A plain value.
#pragma once

#include <QJsonObject>
#include <vector>

#include "app/Vendor/Emoji/KXEmoji.h"

namespace kx {

/// In points.
struct KXEmojiNorms {
    int lines = 0;
    double boardWH = 0;     ///< The side of a key.
    double spaceBoard = 0;  ///< The margin of a page.
    double spaceHorizontalMin = 0;
    double spaceVerticalityMin = 0;
};

enum class EmojiSetType { icon = 0, unlockable = 1, chartlet = 2 };

struct KXEmojiM {
    KXEmojiM(EmojiSetType setType, const QJsonObject& dict);

    KXEmojiNorms norms() const;
    /// Small emojis leave the last place of each page to it.
    bool hasDeleteKey() const { return type == EmojiSetType::icon; }

    int countOneLine(int width) const;
    int countOnePage(int width) const;
    int countPageAll(int width) const;
    /// How many icons that page has.
    int countPageIndex(int page, int width) const;

    EmojiSetType type;
    QString name;
    QString image;  ///< The picture of its tab.
    QString Id;
    bool isLocked = false;
    std::vector<KXEmoji> icons;
};

}  // namespace kx
