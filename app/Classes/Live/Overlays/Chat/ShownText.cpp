#include "app/Classes/Live/Overlays/Chat/ShownText.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <memory>
#include <vector>

#include <fontconfig/fontconfig.h>

namespace kx {
namespace {

constexpr QChar ellipsis(0x2026);
constexpr QChar firstStrongIsolate(0x2068);
constexpr QChar popDirectionalIsolate(0x2069);
/// The boundary after a character depends on the one that follows, which may be a surrogate pair.
constexpr qsizetype boundaryLookahead = 2;

bool steersDirection(char32_t character) {
    switch (QChar::direction(character)) {
    case QChar::DirR:
    case QChar::DirAL:
    case QChar::DirAN:
    case QChar::DirLRE:
    case QChar::DirLRO:
    case QChar::DirRLE:
    case QChar::DirRLO:
    case QChar::DirPDF:
    case QChar::DirLRI:
    case QChar::DirRLI:
    case QChar::DirFSI:
    case QChar::DirPDI: return true;
    default: return false;
    }
}

bool opensIsolate(char32_t character) {
    const QChar::Direction direction = QChar::direction(character);
    return direction == QChar::DirLRI || direction == QChar::DirRLI || direction == QChar::DirFSI;
}

constexpr char32_t emojiPresentation = 0xFE0F;
constexpr char32_t enclosingKeycap = 0x20E3;

bool isSkinTone(char32_t character) {
    return character >= 0x1F3FB && character <= 0x1F3FF;
}

template <typename Handle, void (*release)(Handle*)>
using FontconfigHandle = std::unique_ptr<Handle, decltype([](Handle* handle) { release(handle); })>;

/// What the installed colour fonts draw that Qt's tables leave unassigned or private: the emoji of a
/// Unicode newer than Qt's, and a font's own pictures. Sorted.
std::vector<char32_t> readUnknownColourGlyphs() {
    const FontconfigHandle<FcPattern, FcPatternDestroy> pattern(FcPatternCreate());
    FcPatternAddBool(pattern.get(), FC_COLOR, FcTrue);
    const FontconfigHandle<FcObjectSet, FcObjectSetDestroy> objects(FcObjectSetBuild(FC_CHARSET, nullptr));
    const FontconfigHandle<FcFontSet, FcFontSetDestroy> fonts(
        FcFontList(nullptr, pattern.get(), objects.get()));
    const FontconfigHandle<FcCharSet, FcCharSetDestroy> drawn(FcCharSetCreate());
    for (int index = 0; fonts && index < fonts->nfont; ++index) {
        FcCharSet* characters = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[index], FC_CHARSET, 0, &characters) == FcResultMatch) {
            FcCharSetMerge(drawn.get(), characters, nullptr);
        }
    }
    std::vector<char32_t> unknown;
    constexpr FcChar32 pageBits = 32;  ///< Of each word of a page's map.
    FcChar32 page[FC_CHARSET_MAP_SIZE];
    FcChar32 next = 0;
    for (FcChar32 base = FcCharSetFirstPage(drawn.get(), page, &next); base != FC_CHARSET_DONE;
         base = FcCharSetNextPage(drawn.get(), page, &next)) {
        for (FcChar32 offset = 0; offset < pageBits * FC_CHARSET_MAP_SIZE; ++offset) {
            if ((page[offset / pageBits] >> (offset % pageBits) & 1) == 0) {
                continue;
            }
            const char32_t character = base + offset;
            const QChar::Category category = QChar::category(character);
            if (category == QChar::Other_NotAssigned || category == QChar::Other_PrivateUse) {
                unknown.push_back(character);
            }
        }
    }
    return unknown;
}

/// A symbol by Qt's tables, or else a character that only a colour font draws. The fonts are read once, on
/// the first call.
bool isSymbol(char32_t character) {
    const QChar::Category category = QChar::category(character);
    if (category == QChar::Symbol_Other) {
        return true;
    }
    if (category != QChar::Other_NotAssigned && category != QChar::Other_PrivateUse) {
        return false;
    }
    static const std::vector<char32_t> unknown = readUnknownColourGlyphs();
    return std::ranges::binary_search(unknown, character);
}

/// Whether a presentation selector after it makes it a picture: a letter, a digit, a mark or a symbol of
/// another kind, which draw as text without one.
bool takesPresentation(char32_t character) {
    switch (QChar::category(character)) {
    case QChar::Symbol_Other:
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph: return false;
    default: return !isSkinTone(character);
    }
}

/// The pictures of a colour font that `character` adds after `previous` (0 at the start): a symbol draws
/// one, and so does a skin tone unless it tints the symbol before it; a keycap draws one around what it
/// follows, which its presentation selector has counted already where it has one.
int colourGlyphs(char32_t previous, char32_t character) {
    if (isSymbol(character)) {
        return 1;
    }
    if (isSkinTone(character)) {
        return isSymbol(previous) ? 0 : 1;
    }
    if (character == enclosingKeycap) {
        return previous == emojiPresentation ? 0 : 1;
    }
    if (character == emojiPresentation) {
        return previous != 0 && takesPresentation(previous) ? 1 : 0;
    }
    return 0;
}

int symbols(QStringView text) {
    int count = 0;
    char32_t previous = 0;
    for (const char32_t character : text.toUcs4()) {
        count += colourGlyphs(previous, character);
        previous = character;
    }
    return count;
}

/// The end of the longest start of one cluster, in whole characters, within the bound's code units and
/// symbols.
qsizetype startWithin(QStringView cluster, const TextBound& bound) {
    qsizetype end = 0;
    int symbolCount = 0;
    char32_t previous = 0;
    while (end < cluster.size()) {
        const bool isPair =
            cluster[end].isHighSurrogate() && end + 1 < cluster.size() && cluster[end + 1].isLowSurrogate();
        const char32_t character =
            isPair ? QChar::surrogateToUcs4(cluster[end], cluster[end + 1]) : cluster[end].unicode();
        const qsizetype length = isPair ? 2 : 1;
        const int symbol = colourGlyphs(previous, character);
        if (end + length > bound.maxCodeUnits || symbolCount + symbol > bound.maxSymbols) {
            break;
        }
        end += length;
        symbolCount += symbol;
        previous = character;
    }
    return end;
}

}  // namespace

QString cutText(const QString& text, const TextBound& bound) {
    if (text.size() <= bound.maxClusters && text.count('\n') <= bound.maxLineBreaks &&
        symbols(text) <= bound.maxSymbols) {
        return text;
    }
    // Only the start can be shown: the rest of a long text is never looked at.
    const QString head = text.left(bound.maxCodeUnits + boundaryLookahead);
    QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, head);
    qsizetype end = 0;
    int clusterCount = 0;
    int lineBreaks = 0;
    int symbolCount = 0;
    for (qsizetype next = clusters.toNextBoundary(); next > 0; next = clusters.toNextBoundary()) {
        const int clusterSymbols = symbols(QStringView(head).sliced(end, next - end));
        if (next > bound.maxCodeUnits || symbolCount + clusterSymbols > bound.maxSymbols) {
            if (end == 0) {
                // One cluster holds more than the bound allows; it would be wider than any line.
                end = startWithin(head, bound);
            }
            break;
        }
        if (clusterCount == bound.maxClusters ||
            (head[next - 1] == '\n' && ++lineBreaks > bound.maxLineBreaks)) {
            break;
        }
        end = next;
        ++clusterCount;
        symbolCount += clusterSymbols;
    }
    if (end == text.size()) {
        return text;
    }
    return text.left(end) + ellipsis;
}

QString shownName(const QString& name) {
    const QString cut = cutText(name, nameBound);
    const QList<uint> characters = cut.toUcs4();
    if (std::ranges::none_of(characters, steersDirection)) {
        return cut;
    }
    // The isolate that the name stands in ends at the first closing mark that no opening one of the name
    // matches: such marks are dropped, and those that the name leaves open are closed.
    QString isolated(firstStrongIsolate);
    int open = 0;
    for (const char32_t character : characters) {
        if (QChar::direction(character) == QChar::DirPDI) {
            if (open == 0) {
                continue;
            }
            --open;
        } else if (opensIsolate(character)) {
            ++open;
        }
        isolated += QString::fromUcs4(&character, 1);
    }
    return isolated + QString(open + 1, popDirectionalIsolate);
}

QString shownContent(const QString& content) {
    return cutText(content, contentBound);
}

}  // namespace kx
