/*
 * Builds the kit's fonts from one family list, the bold one derived from the regular.
 */
#include "ui/core/Theme.h"

namespace ui {

QStringList fontFamilies() {
    return {"Noto Sans CJK SC", "Noto Color Emoji"};
}

QFont font(int size) {
    QFont result(fontFamilies());
    // Text.cpp computes with pixelSize(), which is -1 for a font sized by setPointSize().
    result.setPixelSize(size);
    result.setHintingPreference(QFont::PreferVerticalHinting);
    result.setStyleStrategy(QFont::NoSubpixelAntialias);
    return result;
}

QFont boldFont(int size) {
    QFont result = font(size);
    result.setBold(true);
    return result;
}

}  // namespace ui
