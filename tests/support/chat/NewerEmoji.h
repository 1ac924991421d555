// Texts that the installed colour font draws but that Qt's Unicode tables do not know: the emoji of a newer
// Unicode, unassigned to Qt, and the font's own pictures of private use. For the tests and the benchmark of
// the chat's rows. Any thread.
#pragma once

#include <QString>

namespace test {

/// Each emoji of a Unicode newer than Qt's that the font draws, U+1FAE8 first.
inline QString newerEmoji() {
    return QString::fromUcs4(
        U"\U0001FAE8\U0001F6DC\U0001FA75\U0001FA76\U0001FA77\U0001FA87\U0001FA88\U0001FAAD"
        U"\U0001FAAE\U0001FAAF\U0001FABB\U0001FABC\U0001FABD\U0001FABF\U0001FACE\U0001FACF"
        U"\U0001FADA\U0001FADB\U0001FAF7\U0001FAF8");
}

/// Each picture that the font draws for a character of private use.
inline QString colourFontPictures() {
    QString pictures;
    for (const auto& [first, last] : {std::pair{0xFE4E5U, 0xFE4EEU}, std::pair{0xFE82CU, 0xFE837U}}) {
        for (char32_t character = first; character <= last; ++character) {
            // A gap in the font's second run.
            if (character != 0xFE82D) {
                pictures += QString::fromUcs4(&character, 1);
            }
        }
    }
    return pictures;
}

}  // namespace test
