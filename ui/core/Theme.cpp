#include "ui/core/Theme.h"

#include <QStringList>

namespace ui {

QFont font(int size) {
    QFont result(QStringList{"Noto Sans CJK SC", "Noto Color Emoji"});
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
