#include "app/Network/Barrage/KXChatMessage.h"

#include <array>
#include <utility>

namespace kx {
namespace {

// The ampersand is escaped first and restored last, because the other entities contain it.
constexpr std::array<std::pair<const char*, const char*>, 5> entities{
    {{"&", "&amp;"}, {"\"", "&quot;"}, {"'", "&apos;"}, {"<", "&lt;"}, {">", "&gt;"}}};

}  // namespace

QString escapeChatText(QString text) {
    for (const auto& [character, entity] : entities) {
        text.replace(character, entity);
    }
    return text;
}

QString unescapeChatText(QString text) {
    for (auto pair = entities.rbegin(); pair != entities.rend(); ++pair) {
        text.replace(pair->second, pair->first);
    }
    return text;
}

}  // namespace kx
