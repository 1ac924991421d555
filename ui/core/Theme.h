// The colours and fonts that the whole kit shares. Main thread.
#pragma once

#include <QColor>
#include <QFont>
#include <QStringList>

namespace ui {

/// rgb(0x12B7F5), or rgb(0x000000, 0.4) for a translucent black.
constexpr QColor rgb(unsigned hex, double alpha = 1.0) {
    return {static_cast<int>(hex >> 16 & 0xFF), static_cast<int>(hex >> 8 & 0xFF),
            static_cast<int>(hex & 0xFF), static_cast<int>(alpha * 255 + 0.5)};
}

/// The families of every font of the kit, in the order in which they are tried.
QStringList fontFamilies();
/// Sizes are in points, the unit of all geometry in the window.
QFont font(int size);
QFont boldFont(int size);

namespace theme {

constexpr QColor accent = rgb(0x12B7F5);
constexpr QColor text = rgb(0x1C1C1E);
constexpr QColor secondaryText = rgb(0x8E8E93);
constexpr QColor placeholderText = rgb(0xB9B9C0);
constexpr QColor separator = rgb(0xE5E5EA);
constexpr QColor groupedBackground = rgb(0xF2F2F7);
constexpr QColor highlight = rgb(0x000000, 0.08);
constexpr QColor backdrop = rgb(0x000000, 0.45);
constexpr QColor bezel = rgb(0x1C1C1E, 0.88);

constexpr int statusBarHeight = 20;
constexpr int barHeight = 44;

}  // namespace theme
}  // namespace ui
