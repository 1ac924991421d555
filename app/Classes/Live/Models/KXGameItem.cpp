/*
 * Maps a game category's fields and derives its search name through ICU.
 */
#include "app/Classes/Live/Models/KXGameItem.h"

#include <unicode/translit.h>

namespace kx {
namespace {

// Han becomes pinyin with tone marks; NFD splits the marks off, Remove drops them, and NFC joins
// what is left: "赛车" gives "sai che". If the transliterator can't be made, the text comes back
// unchanged.
QString latinOf(const QString& text) {
    // Its rules take a moment to load, which is why nothing is transliterated before a search needs it.
    static const icu::Transliterator* transliterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        return icu::Transliterator::createInstance("Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC",
                                                   UTRANS_FORWARD, status);
    }();
    icu::UnicodeString latin(text.utf16(), static_cast<int32_t>(text.size()));
    if (transliterator) {
        transliterator->transliterate(latin);
    }
    return QString::fromUtf16(latin.getBuffer(), latin.length());
}

}  // namespace

QString KXGameItem::alphaName() const {
    const QString letters = latinOf(name).toUpper().remove(' ');
    // The empty check guards front(). "3D赛车" starts with a digit and so gets the "#".
    return !letters.isEmpty() && letters.front().isDigit() ? '#' + letters : letters;
}

void KXGameItem::map(Mapper& field) {
    field("id", ID);
    field("fid", fid);
    field("name", name);
    field("gameKey", gameKey);
    field("spic", spic);
    field("bpic", bpic);
    field("icon", icon);
    field("weight", weight);
    field("url", url);
    field("status", status);
}

}  // namespace kx
