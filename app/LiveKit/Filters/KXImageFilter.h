// The base of the effects that are one fragment program and some still pictures.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/LiveKit/Image/FilterGroup.h"
#include "app/LiveKit/Image/StillPicture.h"

namespace kx {

class KXImageFilter : public FilterGroup {
public:
    using Sources = std::vector<StillPicture>;
    using Factory = ImageFilterPtr (*)();

    /// The sources become the inputs after the camera frame; more than five are all left out.
    explicit KXImageFilter(std::string_view fragmentShader, const Sources& sources = {},
                           std::string_view vertexShader = {});

    /// One factory for each effect that derives from this class.
    static const std::vector<Factory>& allFilterClasses();
    /// The filter image "<name>.png", if there is one.
    static std::optional<StillPicture> filterImageNamed(const std::string& name);

    QString name() const override { return "KXImageFilter"; }

protected:
    /// For an effect that wires up its own filters.
    KXImageFilter() = default;
};

}  // namespace kx
