// The kind of network that the machine is on; requests carry the number.
#pragma once

namespace kelu {

enum class KELUNetType {
    none = 0,
    line = 1,
    wifi = 2,
    mobile2G = 3,
    mobile3G = 4,
    mobile4G = 5,
    unknown = 32
};

constexpr const char* KeluDescription(KELUNetType type) {
    switch (type) {
    case KELUNetType::none: return "NONE";
    case KELUNetType::line: return "LINE";
    case KELUNetType::wifi: return "WIFI";
    case KELUNetType::mobile2G: return "2G";
    case KELUNetType::mobile3G: return "3G";
    case KELUNetType::mobile4G: return "4G";
    case KELUNetType::unknown: return "UNKNOWN";
    }
    return "INVALID";
}

}  // namespace kelu
