#include "app/Vendor/Emoji/KXEmojiFile.h"

#include <QJsonArray>

#include "app/Common/Extension/Json.h"
#include "app/Vendor/Emoji/PropertyList.h"
#include "platform/storage/Folders.h"

namespace kx {
namespace {

constexpr qint64 emojiPermissionType = 1;
constexpr int shortestCodedText = 4;

}  // namespace

KXEmojiFile& KXEmojiFile::sharedKXEmojiFile() {
    static auto* catalogue = new KXEmojiFile(QDir(platform::folders::resources() / "emoji"));
    return *catalogue;
}

KXEmojiFile::KXEmojiFile(const QDir& folder) : emojiModels_(emojiDataSource(folder)) {
    for (const KXEmojiM& set : emojiModels_) {
        for (const KXEmoji& icon : set.icons) {
            emojiModelsDict_.insert(icon.emojiText, icon);
        }
    }
}

std::vector<KXEmojiFileM> KXEmojiFile::emojiFiles(const QDir& folder) {
    std::vector<KXEmojiFileM> entries;
    for (const QJsonValue value : readPropertyList(folder.filePath("EmojiFile.plist")).toArray()) {
        const QJsonObject dict = value.toObject();
        const KXEmojiFileM entry{.path = safeStringValueForKey(dict, "path"),
                                 .Id = safeStringValueForKey(dict, "Id"),
                                 .type = safeIntegerValueForKey(dict, "type"),
                                 .disable = safeBoolValueForKey(dict, "disable"),
                                 .locked = safeBoolValueForKey(dict, "locked")};
        if (!entry.disable && !entry.path.isEmpty()) {
            entries.push_back(entry);
        }
    }
    return entries;
}

std::vector<KXEmojiM> KXEmojiFile::emojiDataSource(const QDir& folder) {
    std::vector<KXEmojiM> sets;
    for (const KXEmojiFileM& entry : emojiFiles(folder)) {
        if (entry.type >= 0 && entry.type <= static_cast<qint64>(EmojiSetType::chartlet)) {
            const QJsonObject dict = readPropertyList(folder.filePath(entry.path + ".plist")).toObject();
            sets.emplace_back(static_cast<EmojiSetType>(entry.type), dict).isLocked = entry.locked;
        }
    }
    return sets;
}

const QRegularExpression& KXEmojiFile::tokenPattern() {
    static const QRegularExpression pattern(R"(\[[a-zA-Z0-9\x{4e00}-\x{9fa5}]+\])");
    return pattern;
}

qint64 KXEmojiFile::getGirlCodeByEmot(const QString& emot) {
    for (const QString& pair : emot.split(';')) {
        const QStringList parts = pair.split('#');
        if (parts.size() >= 2 && integerValue(parts[0]) == emojiPermissionType) {
            return integerValue(parts[1]);
        }
    }
    return 0;
}

const KXEmoji* KXEmojiFile::getEmojiByText(const QString& token) const {
    const auto found = emojiModelsDict_.constFind(token);
    return found == emojiModelsDict_.cend() ? nullptr : &*found;
}

qint64 KXEmojiFile::getEmojisCodeByText(const QString& text) const {
    if (text.size() < shortestCodedText) {
        return 0;
    }
    qint64 codes = 0;
    for (const QRegularExpressionMatch& match : tokenPattern().globalMatch(text)) {
        if (const KXEmoji* emoji = getEmojiByText(match.captured()); emoji && emoji->code() > 0) {
            codes |= emoji->code();
        }
    }
    return codes;
}

QString KXEmojiFile::filterEmojiTextByText(QString text) const {
    for (const QString& token : emojiTexts()) {
        text.remove(token);
    }
    return text;
}

}  // namespace kx
