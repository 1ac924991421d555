// The colours and the measure that the camera panel and its tabs share.
#pragma once

#include "ui/core/Theme.h"

namespace kx::MPCameraConfig {

constexpr QColor bgColor = ui::rgb(0x000000, 0.8);
constexpr QColor contentBgColor = ui::rgb(0x000000, 0.05);
constexpr QColor contentTextColor = ui::rgb(0xF8F8F8);
constexpr QColor textNmColor = ui::rgb(0xF8F8F8);
constexpr QColor lineColor = ui::rgb(0x303030);

/// Of a tab's content, below the titles.
constexpr int contentHeight = 210;

}  // namespace kx::MPCameraConfig
