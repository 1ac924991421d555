/*
 * Wraps one fragment program and its still pictures in a filter group, so that an effect needs
 * little more than a constructor. The pictures are fed in once at construction; after that only
 * camera frames arrive.
 */
#include "app/LiveKit/Filters/KXImageFilter.h"

#include "app/LiveKit/Filters/Effects.h"
#include "app/LiveKit/Filters/FilterImages.h"
#include "app/LiveKit/Image/ShaderFilter.h"

namespace kx {
namespace {

constexpr std::size_t maxSources = 5;

template <typename Effect>
ImageFilterPtr make() {
    return std::make_shared<Effect>();
}

}  // namespace

KXImageFilter::KXImageFilter(std::string_view fragmentShader, const Sources& sources,
                             std::string_view vertexShader) {
    // The extra input is the camera frame. Six pictures give a count of 0, not 5.
    const int sourceCount = sources.size() <= maxSources ? static_cast<int>(sources.size()) : 0;
    const auto filter = std::make_shared<ShaderFilter>(fragmentShader, 1 + sourceCount, vertexShader);
    int input = 0;
    for (const StillPicture& source : sources) {
        // Counting starts at 1 because input 0 belongs to the camera.
        source.processImage(*filter, ++input);
    }
    setFilters({filter}, filter);
}

const std::vector<KXImageFilter::Factory>& KXImageFilter::allFilterClasses() {
    static const std::vector<Factory> factories{make<KXSunsetFilter>,    make<KXHealthyFilter>,
                                                make<KXCoolFilter>,      make<KXWhitecatFilter>,
                                                make<KXEverblackFilter>, make<KXRainFilter>};
    return factories;
}

// The added ending means that the .jpg masks and "rainBlend" cannot be found this way.
std::optional<StillPicture> KXImageFilter::filterImageNamed(const std::string& name) {
    const platform::PixelBufferPtr picture = filterImage(name + ".png");
    return picture ? std::optional(StillPicture(picture)) : std::nullopt;
}

}  // namespace kx
