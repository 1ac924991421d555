// The fixed tables of levels, permissions and fans medals, and the catalogue of fireworks. Main thread.
#pragma once

#include <QColor>
#include <QString>
#include <vector>

#include "app/Classes/Live/Overlays/Firework/KXUseFireworkModel.h"

namespace kx::MPUserTool {

/// The name of a level tier; "" for an unknown one.
QString getSLevelTitle(qint64 pos);
/// The badge of the level or, unless `type` is 0, the dimmed badge of the next one; "" where there is none.
QString getSLevelImgWithPos(qint64 pos, qint64 slevel, qint64 type);

/// Absent for a permission without a badge.
QString getPermissionImageName(qint64 permission);
QColor getUserNameColorType(qint64 permission);
/// Invalid for an unknown permission.
QColor getMessageContentColorType(qint64 permission);

QString getFansMedalName(qint64 fansLevel);
QColor getFansTitleColor(qint64 fansLevel);
/// What the current room calls its fans.
QString getFansTitle();

QString getUserAvatar(const QString& uid, const QString& imageName);

std::vector<KXUseFireworkModel> getFireworkArray();

}  // namespace kx::MPUserTool
