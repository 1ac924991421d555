// The catalogue of emojis: the index "EmojiFile.plist" and the sets that it names. Main thread.
#pragma once

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QStringList>
#include <vector>

#include "app/Vendor/Emoji/KXEmojiM.h"

namespace kx {

/// An entry of the index.
struct KXEmojiFileM {
    QString path;  ///< The set's file, without ".plist".
    QString Id;
    qint64 type = 0;
    bool disable = false;
    bool locked = false;
};

class KXEmojiFile {
public:
    /// The app's own, from resources/emoji/.
    static KXEmojiFile& sharedKXEmojiFile();

    /// A file that is missing counts as empty.
    explicit KXEmojiFile(const QDir& folder);

    /// The entries that are in use.
    static std::vector<KXEmojiFileM> emojiFiles(const QDir& folder);
    static std::vector<KXEmojiM> emojiDataSource(const QDir& folder);

    /// Matches what may be a token.
    static const QRegularExpression& tokenPattern();
    /// The emoji permission in a text such as "2#3;1#4": the code of the first pair of type 1.
    static qint64 getGirlCodeByEmot(const QString& emot);

    /// The keyboard unlocks these very sets.
    std::vector<KXEmojiM>& emojiModels() { return emojiModels_; }
    QStringList emojiTexts() const { return emojiModelsDict_.keys(); }
    /// Null for an unknown token.
    const KXEmoji* getEmojiByText(const QString& token) const;
    /// The permission that the text's emojis need together.
    qint64 getEmojisCodeByText(const QString& text) const;
    QString filterEmojiTextByText(QString text) const;

private:
    std::vector<KXEmojiM> emojiModels_;
    QHash<QString, KXEmoji> emojiModelsDict_;
};

}  // namespace kx
