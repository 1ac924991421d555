/*
 * Softens and lightens the picture in one shader pass, led by how far the green channel stands out
 * from its own blur. The beauty and brightness setters store uniforms, which the base class
 * applies at the next drawing. setInputSize() runs just before that, so the sampling distance
 * follows the frame's size.
 */
#include "app/LiveKit/Image/JXBeautyFilter.h"

namespace kx {
namespace {

// The blur's weights add up to 62: 22 for the centre, 12 for the nearest ring, 16 for the next two
// and 12 for the last three. On a flat area the difference is 0 and hardLight(0.5) stays 0.5, so
// only detail is driven towards 0 or 1.
constexpr std::string_view beautyShader = R"glsl(
uniform vec2 singleStepOffset;
uniform vec4 params;
uniform float brightness;

const vec3 luminanceWeights = vec3(0.299, 0.587, 0.114);
const mat3 saturation = mat3(1.1102, -0.0598, -0.061, -0.0774, 1.0826, -0.1186, -0.0228, -0.0228, 1.1772);

float green(float x, float y) {
    return texture2D(inputImageTexture, textureCoordinate + singleStepOffset * vec2(x, y)).g;
}

// An offset and its three quarter turns.
float ring(float x, float y) {
    return green(x, y) + green(-y, x) + green(-x, -y) + green(y, -x);
}

float hardLight(float x) {
    return x <= 0.5 ? 2.0 * x * x : 1.0 - 2.0 * (1.0 - x) * (1.0 - x);
}

void main() {
    vec3 colour = texture2D(inputImageTexture, textureCoordinate).rgb;
    float blur = (22.0 * colour.g + 3.0 * ring(2.0, 2.0) + 2.0 * (ring(0.0, 6.0) + ring(4.0, 4.0)) +
                  ring(0.0, 10.0) + ring(5.0, 8.0) + ring(8.0, 5.0)) / 62.0;
    float highPass = hardLight(hardLight(hardLight(hardLight(hardLight(colour.g - blur + 0.5)))));
    float weight = pow(dot(colour, luminanceWeights), params.x);

    // A negative base has no power.
    vec3 smoothed = max(colour + (colour - highPass) * weight * 0.1, 0.0);
    smoothed = min(pow(smoothed, vec3(params.y)), 1.0);

    vec3 screen = 1.0 - (1.0 - smoothed) * (1.0 - colour);
    vec3 lighten = max(smoothed, colour);
    vec3 softLight = 2.0 * colour * smoothed + colour * colour * (1.0 - 2.0 * smoothed);
    vec3 result = mix(mix(mix(colour, screen, weight), lighten, weight), softLight, params.z);
    gl_FragColor = vec4(mix(result, result * saturation, params.w) + brightness, 1.0);
}
)glsl";

}  // namespace

JXBeautyFilter::JXBeautyFilter() : ShaderFilter(beautyShader) {
    // Its steps are two whole pixels.
    setReadsWholePixels(0);
    setBeautyLevel(defaultLevel);
    setBrightLevel(defaultLevel);
}

void JXBeautyFilter::setBeautyLevel(double level) {
    beautyLevel_ = level;
    setParams(static_cast<float>(level), static_cast<float>(toneLevel_));
}

void JXBeautyFilter::setBrightLevel(double level) {
    brightLevel_ = level;
    // Level 1 adds 0.25 to each channel, 0 takes 0.25 away.
    setUniform("brightness", {static_cast<float>((level - defaultLevel) * 0.5)});
}

// The first two are exponents: below 1, a smaller exponent gives a larger result, so more beauty
// means more weight and a lighter picture. Both levels at 0.5 give 0.7, 0.85, 0.25 and 0.25.
void JXBeautyFilter::setParams(float beauty, float tone) {
    setUniform("params", {1 - 0.6F * beauty, 1 - 0.3F * beauty, 0.1F + 0.3F * tone, 0.1F + 0.3F * tone});
}

void JXBeautyFilter::setInputSize(platform::Size size) {
    setUniform("singleStepOffset", {2.0F / size.width, 2.0F / size.height});
}

}  // namespace kx
