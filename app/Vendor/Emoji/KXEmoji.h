// One emoji, as a plain value.
#pragma once

#include "app/Common/Extension/Text.h"

namespace kx {

struct KXEmoji {
    static constexpr qint64 freeCode = -1;

    QString emojiName;
    QString emojiText;   ///< The token in chat text, such as "[微笑]".
    QString emojiImage;  ///< The picture on the keyboard.
    QString emojiCode;   ///< The permission bit that it needs, or freeCode.
    QString emojiGif;    ///< The picture in chat text.

    qint64 code() const { return integerValue(emojiCode); }
    bool isAllowedBy(qint64 permission) const { return code() == freeCode || (code() & permission) != 0; }
};

}  // namespace kx
