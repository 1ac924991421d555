#include "tests/app/Classes/Live/Rooms/MixPictures.h"

#include <stdexcept>

#include "tests/support/media/Pictures.h"
#include "tests/support/media/Recording.h"

namespace kx {

bool showsBoth(const platform::PixelBuffer& picture) {
    const auto at = [&](int x, int y) { return test::colourAt(picture, x / 360.0, y / 640.0); };
    return picture.size() == platform::Size{360, 640} && at(230, 470).distanceTo({255, 0, 0}) < 80 &&
           at(330, 570).distanceTo({255, 255, 255}) < 80 && at(180, 320).distanceTo({0, 0, 0}) > 60 &&
           at(180, 320).distanceTo({255, 0, 0}) > 80;
}

bool showsBothPictures(const std::filesystem::path& file) {
    try {
        const test::Recording recording(file);
        for (std::size_t index = 0; index < recording.video.packets.size(); index += 10) {
            const auto picture = recording.picture(static_cast<int>(index));
            if (!picture) {
                break;
            }
            if (showsBoth(*picture)) {
                return true;
            }
        }
    } catch (const std::runtime_error&) {
        // Only the mix matters here, not whether the kit's publish is readable.
    }
    return false;
}

}  // namespace kx
