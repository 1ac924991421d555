#include "app/Vendor/Emoji/KXEmojiM.h"

#include <QJsonArray>
#include <algorithm>
#include <array>

#include "app/Common/Extension/Json.h"

namespace kx {
namespace {

constexpr std::array<KXEmojiNorms, 3> normsByType{
    {{3, 32, 12, 20, 15}, {2, 60, 12, 5, 15}, {2, 54.5, 12, 20, 15}}};

}  // namespace

KXEmojiM::KXEmojiM(EmojiSetType setType, const QJsonObject& dict)
    : type(setType),
      name(safeStringValueForKey(dict, "name")),
      image(safeStringValueForKey(dict, "image")),
      Id(safeStringValueForKey(dict, "Id")) {
    for (const QJsonValue icon : safeArrayForKey(dict, "icons")) {
        const auto text = [&icon](const char* key) { return safeStringValueForKey(icon.toObject(), key); };
        icons.push_back(
            {text("emojiName"), text("emojiText"), text("emojiImage"), text("emojiCode"), text("emojiGif")});
    }
}

KXEmojiNorms KXEmojiM::norms() const {
    return normsByType[static_cast<std::size_t>(type)];
}

int KXEmojiM::countOneLine(int width) const {
    const KXEmojiNorms sizes = norms();
    const double room = width - 2 * sizes.spaceBoard + sizes.spaceHorizontalMin;
    return std::max(1, static_cast<int>(room / (sizes.spaceHorizontalMin + sizes.boardWH)));
}

int KXEmojiM::countOnePage(int width) const {
    return countOneLine(width) * norms().lines - (hasDeleteKey() ? 1 : 0);
}

int KXEmojiM::countPageAll(int width) const {
    return (static_cast<int>(icons.size()) + countOnePage(width) - 1) / countOnePage(width);
}

int KXEmojiM::countPageIndex(int page, int width) const {
    const int perPage = countOnePage(width);
    return std::clamp(static_cast<int>(icons.size()) - std::max(page, 0) * perPage, 0, perPage);
}

}  // namespace kx
