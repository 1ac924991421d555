/*
 * Holds the shaders of the general filters and the code that feeds them. Constructors store the
 * fixed uniforms, and setInputSize() adds those that depend on the frame before each drawing.
 * Filters with two inputs draw only when both are filled, and their output takes its size from the
 * first live one unless a size is forced.
 */
#include "app/LiveKit/Image/StandardFilters.h"

#include <algorithm>
#include <cmath>

namespace kx {
namespace {

// Blue picks the tile: 0.5 becomes 31.5, so tiles 31 and 32 are mixed half and half. They lie at
// (448, 192) and (0, 256), far apart in the table, so the sampler cannot blend them itself. Adding
// 0.5 and scaling by 63 keeps red and green between the tile's outer texel centres, so that linear
// filtering takes nothing from the tile next to it.
constexpr std::string_view lookupShader = R"glsl(
uniform float intensity;

vec3 fromTile(float tile, vec2 redGreen) {
    vec2 corner = vec2(mod(tile, 8.0), floor(tile / 8.0)) * 64.0;
    return texture2D(inputImageTexture2, (corner + 0.5 + 63.0 * redGreen) / 512.0).rgb;
}

void main() {
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    float blue = colour.b * 63.0;
    vec3 found = mix(fromTile(floor(blue), colour.rg), fromTile(ceil(blue), colour.rg), fract(blue));
    gl_FragColor = vec4(mix(colour.rgb, found, intensity), colour.a);
}
)glsl";

// Dividing by the aspect ratio, height over width, makes the blocks square in pixels. At 720 x
// 1280 a width of 0.05 is 36 pixels, and its height of 0.028125 is 36 pixels too.
constexpr std::string_view pixellateShader = R"glsl(
uniform float blockWidth;
uniform vec2 centre;
uniform float radius;
uniform float aspectRatio;

void main() {
    vec2 block = vec2(blockWidth, blockWidth / aspectRatio);
    bool inside = length((textureCoordinate - centre) * vec2(1.0, aspectRatio)) < radius;
    vec2 blockCentre = (floor(textureCoordinate / block) + 0.5) * block;
    gl_FragColor = texture2D(inputImageTexture, inside ? blockCentre : textureCoordinate);
}
)glsl";

// The weights make the radius the standard deviation: four steps of a quarter radius. Dividing by
// their sum keeps flat areas at their brightness.
constexpr std::string_view blurShader = R"glsl(
uniform vec2 sampleStep;

// The samples lie a quarter of the radius apart, out to two and a half radii.
void main() {
    vec4 sum = vec4(0.0);
    float total = 0.0;
    for (float i = -10.0; i <= 10.0; i += 1.0) {
        float weight = exp(-i * i / 32.0);
        sum += weight * texture2D(inputImageTexture, textureCoordinate + i * sampleStep);
        total += weight;
    }
    gl_FragColor = sum / total;
}
)glsl";

// With top 0.4, bottom 0.6 and fallOff 0.2, y = 0.5 is sharp, 0.3 is half blurred and 0.1 fully.
// The fallOff must be above 0, as smoothstep is undefined between equal edges.
constexpr std::string_view tiltShiftShader = R"glsl(
uniform float top;
uniform float bottom;
uniform float fallOff;

void main() {
    float y = textureCoordinate.y;
    float blurred = 1.0 - smoothstep(top - fallOff, top, y) + smoothstep(bottom, bottom + fallOff, y);
    gl_FragColor = mix(texture2D(inputImageTexture, textureCoordinate),
                       texture2D(inputImageTexture2, textureCoordinate), blurred);
}
)glsl";

// Works backwards, from a place in the output to the place in the input that lands there. What
// comes from outside the picture is transparent black.
constexpr std::string_view transformShader = R"glsl(
uniform vec2 turn;

void main() {
    vec2 from = (textureCoordinate - 0.5) * mat2(turn.x, turn.y, -turn.y, turn.x) + 0.5;
    gl_FragColor = from == clamp(from, 0.0, 1.0) ? texture2D(inputImageTexture, from) : vec4(0.0);
}
)glsl";

constexpr std::string_view dissolveShader = R"glsl(
uniform float share;

void main() {
    gl_FragColor = mix(texture2D(inputImageTexture, textureCoordinate),
                       texture2D(inputImageTexture2, textureCoordinate), share);
}
)glsl";

/// One direction of a Gaussian blur. What is blurred needs fewer pixels, so it shrinks the picture that way.
class BlurPass : public ShaderFilter {
public:
    BlurPass(Qt::Orientation direction, float radiusPixels)
        : ShaderFilter(blurShader), isHorizontal_(direction == Qt::Horizontal), radiusPixels_(radiusPixels) {}

private:
    void setInputSize(platform::Size size) override {
        const float step = radiusPixels_ / 4;
        setUniform("sampleStep",
                   {isHorizontal_ ? step / size.width : 0, isHorizontal_ ? 0 : step / size.height});
    }

    platform::Size outputSize(platform::Size input) const override {
        int& side = isHorizontal_ ? input.width : input.height;
        // A radius of 8 turns 720 pixels into 180; up to a radius of 2 the side stays as it is.
        side = std::max(1, static_cast<int>(side / std::max(1.0F, radiusPixels_ / 2)));
        return input;
    }

    const bool isHorizontal_;
    const float radiusPixels_;
};

}  // namespace

// Until input 1 has its table, no frame goes on. A still picture there serves all later frames.
LookupFilter::LookupFilter(float intensity) : ShaderFilter(lookupShader, 2) {
    setUniform("intensity", {intensity});
}

PixellatePositionFilter::PixellatePositionFilter(float blockWidth, QPointF centre, float radius)
    : ShaderFilter(pixellateShader) {
    setUniform("blockWidth", {blockWidth});
    setUniform("centre", {static_cast<float>(centre.x()), static_cast<float>(centre.y())});
    setUniform("radius", {radius});
}

void PixellatePositionFilter::setInputSize(platform::Size size) {
    setUniform("aspectRatio", {static_cast<float>(size.height) / size.width});
}

TiltShiftFilter::TiltShiftFilter(float topFocusLevel, float bottomFocusLevel, float focusFallOffRate,
                                 float blurRadiusPixels) {
    const auto across = std::make_shared<BlurPass>(Qt::Horizontal, blurRadiusPixels);
    const auto down = std::make_shared<BlurPass>(Qt::Vertical, blurRadiusPixels);
    const auto focus = std::make_shared<ShaderFilter>(tiltShiftShader, 2);
    focus->setUniform("top", {topFocusLevel});
    focus->setUniform("bottom", {bottomFocusLevel});
    focus->setUniform("fallOff", {focusFallOffRate});
    across->addTarget(down);
    // The blurred picture must arrive at input 1: input 0 is the sharp one and sets the output's
    // size, to which the shrunken blur is stretched.
    down->addTarget(focus, 1);
    setFilters({across, focus}, focus);
}

TransformFilter::TransformFilter(float radians) : ShaderFilter(transformShader) {
    setUniform("turn", {std::cos(radians), std::sin(radians)});
}

DissolveBlendFilter::DissolveBlendFilter(float mix) : ShaderFilter(dissolveShader, 2) {
    setUniform("share", {mix});
}

}  // namespace kx
