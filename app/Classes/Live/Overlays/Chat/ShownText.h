// What a row of the chat list shows of the text that a line brings. A viewer chooses a name and a message of
// any length and content, and a row lays out, draws and keeps pictures of all it shows: a word of a megabyte
// would make a row of half a million points, and one cluster of ten thousand marks a bubble many screens
// wide. The gift and firework banners and the mute list show the same names and lines by the same bounds.
// Any thread.
#pragma once

#include <QString>

namespace kx {

struct TextBound {
    int maxClusters;
    int maxCodeUnits;  ///< UTF-16: a single cluster may hold any number of characters.
    int maxLineBreaks;
    /// Symbols and what else draws as a picture of a colour font: each is as costly to draw as a hundred
    /// letters, and a row is drawn on the main thread. Counted are each symbol (a flag's two letters count
    /// two), a keycap, a skin tone that stands alone or after another, and a presentation selector that
    /// makes a picture of a letter, a digit or a mark. A character that Qt's tables do not know, or hold
    /// for private use, is a symbol where an installed colour font draws it: new emoji count from the day
    /// the font has them.
    int maxSymbols;
};

/// A user's name, a gift's name and the other short pieces of a line.
inline constexpr TextBound nameBound{
    .maxClusters = 24, .maxCodeUnits = 64, .maxLineBreaks = 0, .maxSymbols = 8};
/// What a line says: a few lines of the list at most.
inline constexpr TextBound contentBound{
    .maxClusters = 160, .maxCodeUnits = 320, .maxLineBreaks = 4, .maxSymbols = 32};

/// The longest start of `text` within the bound, ending in an ellipsis when something was cut; `text` itself
/// when it fits. The cut falls between clusters, or, when the first cluster alone is over the bound, between
/// its characters, never within a surrogate pair.
QString cutText(const QString& text, const TextBound& bound);

/// Cut to the name's bound, and isolated when it holds right-to-left characters or direction controls: an
/// override in a name then ends with it, and does not turn what the line says after it.
QString shownName(const QString& name);

QString shownContent(const QString& content);

}  // namespace kx
