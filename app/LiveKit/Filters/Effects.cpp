/*
 * Defines the camera's effects as fragment programs plus still pictures, or as ready-made filters
 * with fixed settings. Programs that use tone curves get a shared set of functions put in front of
 * them. Their constructors pass the pictures on in order, and that order decides the texture each
 * one is read from: the first is inputImageTexture2, the next inputImageTexture3. The camera frame
 * is inputImageTexture, except in the rain effect, where it passes through a transform and enters
 * the blend second.
 */
#include "app/LiveKit/Filters/Effects.h"

#include "app/LiveKit/Filters/FilterImages.h"

namespace kx {
namespace {

/// For the effects whose first source is a curve image.
constexpr std::string_view curveFunctions = R"glsl(
vec3 camera() {
    return texture2D(inputImageTexture, textureCoordinate).rgb;
}

vec4 curve(float value, float row) {
    return texture2D(inputImageTexture2, vec2(value, row));
}

// Each channel through the curve of its own colour.
vec3 ownCurves(vec3 c) {
    return vec3(curve(c.r, 0.0).r, curve(c.g, 0.0).g, curve(c.b, 0.0).b);
}

// All three through the curve in one channel.
#define ONE_CURVE(c, row, channel) vec3(curve(c.r, row).channel, curve(c.g, row).channel, curve(c.b, row).channel)

vec3 overlay(vec3 base, vec3 over) {
    return mix(2.0 * over * base, 1.0 - 2.0 * (1.0 - base) * (1.0 - over), step(0.5, base));
}

vec3 exclusion(vec3 a, vec3 b) {
    return a + b - 2.0 * a * b;
}

float valueOf(vec3 c) {
    return max(c.r, max(c.g, c.b));
}

// Hue and value stay.
vec3 saturationTimes(vec3 c, float factor) {
    return mix(vec3(valueOf(c)), c, factor);
}
)glsl";

constexpr std::string_view sunsetShader = R"glsl(
void main() {
    vec3 shade = texture2D(inputImageTexture3, textureCoordinate).rgb;
    float light = texture2D(inputImageTexture4, textureCoordinate).r;
    vec3 c = camera();
    c = mix(c, ownCurves(c), light);
    c = ONE_CURVE(c, 0.0, a);
    c = mix(c, exclusion(c, vec3(0.08627, 0.03529, 0.15294)), 0.6784);
    vec3 base = overlay(c, vec3(0.6431, 0.5882, 0.5803));
    gl_FragColor = vec4(mix(base, overlay(base, vec3(0.0)), shade * 0.549), 1.0);
}
)glsl";

// The floor under chroma keeps a grey pixel from dividing by zero; its hue comes out as 0. fract()
// brings a negative hue round into range, such as -0.083 to 0.917.
constexpr std::string_view healthyShader = R"glsl(
float hueOf(vec3 c) {
    float value = valueOf(c);
    float chroma = max(value - min(c.r, min(c.g, c.b)), 1e-6);
    float sixths = value == c.r ? (c.g - c.b) / chroma
                 : value == c.g ? (c.b - c.r) / chroma + 2.0 : (c.r - c.g) / chroma + 4.0;
    return fract(sixths / 6.0);
}

// How much of the desaturation a hue gets: yellow and orange only.
float yellowness(float hue) {
    if (hue <= 0.042 || hue >= 0.292) {
        return 0.0;
    }
    return hue < 0.125 ? (0.125 - hue) / 0.0833 : hue > 0.208 ? (hue - 0.208) / 0.0833 : 1.0;
}

void main() {
    vec3 c = camera();
    c = saturationTimes(c, 1.0 - 0.06 * yellowness(hueOf(c)));
    c = mix(c, 1.0 - (1.0 - c) * (1.0 - c), 0.275);
    vec4 x = vec4(mix(c, overlay(c, vec3(1.0, 0.61176, 0.25098)), 0.04), 1.0);
    x = mix(x, x * texture2D(inputImageTexture3, textureCoordinate) * 1.01, 0.262);
    c = ONE_CURVE(x, 0.0, r);
    gl_FragColor = vec4(ONE_CURVE(c, 0.0, g), x.a);
}
)glsl";

// The stretch by 1.25 less 0.12549 steepens contrast about the middle: 0.5 stays near 0.5, while 0
// and 1 land just outside the range. Mixing back 54.9% of the camera's colour softens this.
constexpr std::string_view coolShader = R"glsl(
void main() {
    vec3 c = camera();
    vec3 toned = ownCurves(c);
    gl_FragColor = vec4(mix(ONE_CURVE(toned, 0.0, a) * 1.25 - 0.12549, c, 0.549), 1.0);
}
)glsl";

// Uses both rows of its curve image: row 0.0 per channel, then row 1.0 twice for all three. At a
// factor of 0.65, a channel at 0.4 beside a brightest one of 0.8 rises to 0.54, which fades the
// colour.
constexpr std::string_view whitecatShader = R"glsl(
void main() {
    vec3 c = camera();
    c = ownCurves(mix(c, exclusion(c, c), 0.1));
    c = ONE_CURVE(c, 1.0, r);
    c = ONE_CURVE(c, 1.0, g);
    vec3 base = clamp(saturationTimes(c, 0.65), 0.0, 1.0);
    gl_FragColor = vec4(mix(base, overlay(base, vec3(0.62, 0.6, 0.498)), 0.1), 1.0);
}
)glsl";

// The weights add up to 1, so white enters the curve as 1 and pure red as 0.3.
constexpr std::string_view everblackShader = R"glsl(
void main() {
    gl_FragColor = vec4(curve(dot(camera(), vec3(0.3, 0.6, 0.1)), 0.16666).rrr, 1.0);
}
)glsl";

// Divides each pixel by the brightest of 25 samples around it, reaching four pixels each way. An
// even, lit area comes out near 1 and turns white, while a pixel darker than its surroundings
// stays as a stroke. Very dark results keep more of the camera's own colour.
constexpr std::string_view crayonShader = R"glsl(
uniform vec2 singleStepOffset;
uniform float strength;

const mat3 toYiq = mat3(0.299, 0.587, 0.114, 0.596, -0.275, -0.321, 0.212, -0.523, 0.311);
// Not the inverse of the other: it gives the crayon its tint.
const mat3 fromYiq = mat3(1.0, 0.956, 0.621, 1.0, -0.272, -1.703, 1.0, -1.106, 0.0);

void main() {
    vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    // It starts above 0, which a black neighbourhood would otherwise divide by.
    vec3 brightest = vec3(1.0 / 255.0);
    for (float i = -2.0; i <= 2.0; i += 1.0) {
        for (float j = -2.0; j <= 2.0; j += 1.0) {
            vec2 neighbour = textureCoordinate + singleStepOffset * vec2(i, j);
            brightest = max(brightest, texture2D(inputImageTexture, neighbour).rgb);
        }
    }
    vec3 relative = colour.rgb / brightest;
    float grey = dot(relative, toYiq[0]);
    vec3 yiq = mix(colour.rgb, relative, min(grey, 0.223529) / 0.223529) * toYiq;
    yiq.x = clamp(pow(grey, strength), 0.0, 1.0);
    gl_FragColor = vec4(yiq * fromYiq, colour.a);
}
)glsl";

// GLSL needs a function declared before its use, so the shared part goes first. It reads
// inputImageTexture2, so the effect must supply a curve as its first picture.
std::string withCurves(std::string_view shader) {
    return std::string(curveFunctions).append(shader);
}

// The name must match an entry of filterImage() exactly, extension included; an unknown one yields
// a null picture.
StillPicture still(std::string_view name) {
    return StillPicture(filterImage(name));
}

}  // namespace

// The masks are not interchangeable: the first darkens and the second sets the strength of the
// colours.
KXSunsetFilter::KXSunsetFilter()
    : KXImageFilter(withCurves(sunsetShader),
                    {still("curve_sunset.png"), still("mask_sunset1.jpg"), still("mask_sunset2.jpg")}) {}

KXFairytaleFilter::KXFairytaleFilter() {
    const auto lookup = std::make_shared<LookupFilter>(/*intensity=*/1);
    // The table takes input 1, leaving input 0 for the camera frame that the group passes on. One
    // filter is both the start and the end of the group.
    still("fairy_tale.png").processImage(*lookup, 1);
    setFilters({lookup}, lookup);
}

KXHealthyFilter::KXHealthyFilter()
    : KXImageFilter(withCurves(healthyShader), {still("curve_whitecat.png"), still("mask_healthy1.jpg")}) {}

KXCoolFilter::KXCoolFilter() : KXImageFilter(withCurves(coolShader), {still("curve_cool.png")}) {}

KXWhitecatFilter::KXWhitecatFilter()
    : KXImageFilter(withCurves(whitecatShader), {still("curve_whitecat.png")}) {}

KXMosaicFilter::KXMosaicFilter() : PixellatePositionFilter(/*blockWidth=*/0.02F, {0.5, 0.5}, /*radius=*/1) {}

KXCrayonFilter::KXCrayonFilter() : ShaderFilter(crayonShader) {
    // Its neighbours are two whole pixels apart.
    setReadsWholePixels(0);
    // Without a value the uniform would be 0, and any grey above 0 raised to 0 is 1, which would
    // wipe out the strokes.
    setStrength(2);
}

void KXCrayonFilter::setStrength(double strength) {
    setUniform("strength", {static_cast<float>(strength)});
}

void KXCrayonFilter::setInputSize(platform::Size size) {
    // Texture coordinates run from 0 to 1, so two pixels of a 640 wide picture are 2 / 640 =
    // 0.003125. Neither side may be 0.
    setUniform("singleStepOffset", {2.0F / size.width, 2.0F / size.height});
}

KXShiftFilter::KXShiftFilter()
    : TiltShiftFilter(/*topFocusLevel=*/0.3F, /*bottomFocusLevel=*/0.7F, /*focusFallOffRate=*/0.2F,
                      /*blurRadiusPixels=*/7) {}

KXEverblackFilter::KXEverblackFilter()
    : KXImageFilter(withCurves(everblackShader), {still("curve_everblack.png")}) {}

KXRainFilter::KXRainFilter() {
    const auto transform = std::make_shared<TransformFilter>(/*radians=*/0);
    const auto blend = std::make_shared<DissolveBlendFilter>(/*mix=*/0.6F);
    // The rain is handed over once, here, as the blend's first input. Camera frames enter at the
    // transform and reach the blend as its second.
    still("rainBlend").processImage(*blend, 0);
    transform->addTarget(blend, 1);
    setFilters({transform}, blend);
}

}  // namespace kx
