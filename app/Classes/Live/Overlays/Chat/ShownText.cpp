#include "app/Classes/Live/Overlays/Chat/ShownText.h"

#include <QList>
#include <QTextBoundaryFinder>
#include <algorithm>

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

bool isSymbol(char32_t character) {
    return QChar::category(character) == QChar::Symbol_Other;
}

int symbols(QStringView text) {
    return static_cast<int>(std::ranges::count_if(text.toUcs4(), isSymbol));
}

/// The end of the longest start of one cluster, in whole characters, within the bound's code units and
/// symbols.
qsizetype startWithin(QStringView cluster, const TextBound& bound) {
    qsizetype end = 0;
    int symbolCount = 0;
    while (end < cluster.size()) {
        const bool isPair =
            cluster[end].isHighSurrogate() && end + 1 < cluster.size() && cluster[end + 1].isLowSurrogate();
        const char32_t character =
            isPair ? QChar::surrogateToUcs4(cluster[end], cluster[end + 1]) : cluster[end].unicode();
        const qsizetype length = isPair ? 2 : 1;
        const int symbol = isSymbol(character) ? 1 : 0;
        if (end + length > bound.maxCodeUnits || symbolCount + symbol > bound.maxSymbols) {
            break;
        }
        end += length;
        symbolCount += symbol;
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
