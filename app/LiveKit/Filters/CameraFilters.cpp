/*
 * Builds a fresh object for each listed effect on every call, so that two callers never share a
 * filter's targets or settings. An effect must be added here to be offered.
 */
#include "app/LiveKit/Filters/CameraFilters.h"

#include "app/LiveKit/Filters/Effects.h"

namespace kx {

std::vector<ImageFilterPtr> customFilters() {
    return {std::make_shared<KXNormalFilter>(),    std::make_shared<KXSunsetFilter>(),
            std::make_shared<KXFairytaleFilter>(), std::make_shared<KXHealthyFilter>(),
            std::make_shared<KXCoolFilter>(),      std::make_shared<KXWhitecatFilter>(),
            std::make_shared<KXMosaicFilter>(),    std::make_shared<KXCrayonFilter>(),
            std::make_shared<KXShiftFilter>(),     std::make_shared<KXEverblackFilter>()};
}

}  // namespace kx
