// What the rooms of one core share for their requests. The core owns all of it, and outlives its rooms.
#pragma once

#include "framework/room/Setting.h"
#include "framework/xplatform/net/DataCollector.h"
#include "framework/xplatform/net/HttpCenter.h"

namespace KELU::ROOM {

struct RoomServices {
    Setting& setting;
    kelu::CKeluHttpCenter& httpCenter;
    kelu::DataCollector& collector;
};

}  // namespace KELU::ROOM
