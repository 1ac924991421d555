/*
 * Holds the shaders of the passes and feeds them their uniforms. A filter's constructor joins its
 * body to the shared declarations and builds the program. Every draw then binds the inputs, lets
 * the subclass set its values through setUniforms and draws. The colour look is the exception:
 * setColorMatrix writes its uniforms once, and they stay with the program.
 */
#include "framework/ve/modules/vcap/beauty/VideoProcessFilter.h"

#include <cmath>
#include <cstdio>
#include <numeric>
#include <vector>

#include <GLES2/gl2.h>

#include "framework/xplatform/common/Format.h"

namespace AVE {
namespace {

// Has to differ from the unit that setTexture takes by default, or both samplers would read the
// same texture.
constexpr int secondInputUnit = 2;

constexpr const char* sharedDeclarations = R"(
precision highp float;
varying vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform vec2 texelStep;
vec4 source(vec2 offset) { return texture2D(inputImageTexture, textureCoordinate + offset); }
vec4 source() { return texture2D(inputImageTexture, textureCoordinate); }
vec4 second() { return texture2D(inputImageTexture2, textureCoordinate); }
vec3 overlay(vec3 base, vec3 blend) {
    return mix(2.0 * base * blend, 1.0 - 2.0 * (1.0 - base) * (1.0 - blend), step(0.5, base));
}
)";

struct Look {
    std::array<std::array<float, 3>, 3> rows;  // For red, green and blue.
    float offset;                              // Of 255.
};

constexpr std::array<Look, 13> looks = {{
    {{{{1.7, 0.1, 0.1}, {0.0, 1.7, 0.1}, {0.0, 0.1, 1.6}}}, -73.1},
    {{{{0.8, 1.6, 0.2}, {0.8, 1.6, 0.2}, {0.8, 1.6, 0.2}}}, -163.9},
    {{{{0.2, 0.5, 0.1}, {0.2, 0.5, 0.1}, {0.2, 0.5, 0.1}}}, 40.8},
    {{{{1.9, -0.3, -0.2}, {-0.2, 1.7, -0.1}, {-0.1, -0.6, 2.0}}}, -87.0},
    {{{{4.8, -1.0, -0.1}, {-0.5, 4.4, -0.1}, {-0.5, -1.0, 5.2}}}, -388.4},
    {{{{0.6, 0.3, 0.1}, {0.2, 0.7, 0.1}, {0.2, 0.3, 0.4}}}, 73.3},
    {{{{1.2, 0.0, 0.0}, {0.0, 0.9, 0.0}, {0.0, 0.0, 0.8}}}, 0.0},
    {{{{0.9, 0.0, 0.0}, {0.0, 1.1, 0.0}, {0.0, 0.0, 0.9}}}, 0.0},
    {{{{0.9, 0.0, 0.0}, {0.0, 0.9, 0.0}, {0.0, 0.0, 0.9}}}, 63.0},
    {{{{0.9, 0.0, 0.0}, {0.0, 0.9, 0.0}, {0.0, 0.0, 0.9}}}, 64.9},
    {{{{2.1, -1.4, 0.6}, {-0.3, 2.0, -0.3}, {-1.1, -0.2, 2.6}}}, -31.0},
    {{{{0.8, 0.3, 0.1}, {0.1, 0.9, 0.0}, {0.1, 0.3, 0.7}}}, 46.5},
    {{{{1.0, 0.0, 0.0}, {0.0, 1.1, 0.0}, {0.0, 0.0, 1.0}}}, -66.6},
}};

// With `paired`, one sample between two texels stands for both, as linear filtering weighs them.
std::string blurShader(int radius, double sigma, bool paired) {
    // The entry past the radius stays 0, so a pair that starts at the radius itself can still read
    // its second weight.
    std::vector<double> weights(radius + 2, 0);
    for (int distance = 0; distance <= radius; ++distance) {
        weights[distance] = std::exp(-distance * distance / (2 * sigma * sigma));
    }
    // Each weight counts for both sides but the centre only once. Dividing by this total makes the
    // weights add up to 1, so the blur keeps the brightness.
    const double total = 2 * std::accumulate(weights.begin(), weights.end(), 0.0) - weights[0];
    // In millionths, since a decimal point would follow the locale.
    const auto literal = [](double value) { return kelu::format("%de-6", std::llround(value * 1e6)); };
    std::string shader = "void main() { gl_FragColor = source() * " + literal(weights[0] / total);
    for (int distance = 1; distance <= radius; distance += paired ? 2 : 1) {
        // With sigma 2, distances 1 and 2 weigh 0.882 and 0.607. One sample at 1 + 0.607 / 1.489,
        // about 1.41, then carries the weight of both.
        const double further = paired ? weights[distance + 1] : 0;
        const double weight = weights[distance] + further;
        const std::string offset = literal(distance + (further > 0 ? further / weight : 0));
        shader += kelu::format("\n + (source(texelStep * %s) + source(-texelStep * %s)) * %s", offset, offset,
                               literal(weight / total));
    }
    return shader + "; }";
}

}  // namespace

// Static, since the constructor calls it to make program_. The body has to bring main and must not
// declare the shared names again.
platform::GlProgram VideoProcessFilter::build(const std::string& body) {
    return makeProgram(GlStage::filter, sharedDeclarations + body);
}

void VideoProcessFilter::draw(const platform::GlTexture& input, Pass pass,
                              const platform::GlTexture* secondInput) {
    // The second sampler is given the input itself when there is no second picture, so it does not
    // keep a texture from an earlier draw.
    program_.setTexture("inputImageTexture2", secondInput ? *secondInput : input, secondInputUnit);
    program_.setTexture("inputImageTexture", input);
    setUniforms(input.size(), pass);
    program_.draw();
}

// Texture coordinates run from 0 to 1, so 3 texels in a width of 720 are 3 / 720. The other axis
// gets 0, which keeps the samples on one line.
void VideoProcessFilter::setTexelStep(float texels, platform::Size size, Pass pass) const {
    const bool isHorizontal = pass == Pass::horizontal;
    program_.setVector("texelStep",
                       {isHorizontal ? texels / size.width : 0, isHorizontal ? 0 : texels / size.height});
}

// All three channels must lie above their limits: 60, 45, 20 fails on blue. The colour passes
// unchanged and only alpha carries the verdict, which the blend later uses as its share.
VideoProcessSkinDetectFilter::VideoProcessSkinDetectFilter()
    : VideoProcessFilter(R"(
void main() {
    vec4 colour = source();
    bool isSkin = all(greaterThan(colour.rgb * 255.0, vec3(50.0, 40.0, 20.0)));
    gl_FragColor = vec4(colour.rgb, isSkin ? colour.a : 0.0);
})") {}

// A mean of nine samples whose base weights add up to 1. A sample loses weight with its distance
// in colour: at factor 4, one that is 0.1 away keeps 60 percent and one 0.25 away drops out. Alpha
// counts in the distance, so in an opaque picture skin and masked texels do not mix at that
// factor. The centre keeps its 0.18, so the total is not zero.
VideoProcessBilateralFilter::VideoProcessBilateralFilter()
    : VideoProcessFilter(R"(
uniform float factor;
vec4 centre;
vec4 sum;
float total;
void add(float steps, float baseWeight) {
    vec4 colour = source(texelStep * steps);
    float weight = baseWeight * (1.0 - min(distance(colour, centre) * factor, 1.0));
    sum += colour * weight;
    total += weight;
}
void main() {
    centre = source();
    total = 0.18;
    sum = centre * total;
    add(-4.0, 0.05); add(-3.0, 0.09); add(-2.0, 0.12); add(-1.0, 0.15);
    add(1.0, 0.15); add(2.0, 0.12); add(3.0, 0.09); add(4.0, 0.05);
    gl_FragColor = sum / total;
})") {}

// The samples lie `step` texels apart, so a step of 3 reaches 12 texels to each side. A larger
// step widens the blur at the same cost.
void VideoProcessBilateralFilter::setUniforms(platform::Size size, Pass pass) const {
    setTexelStep(step, size, pass);
    program_.setFloat("factor", factor);
}

// The result keeps the first input's alpha, because the second input's alpha is only a mask here.
VideoProcessAlphaBlendFilter::VideoProcessAlphaBlendFilter()
    : VideoProcessFilter(R"(
void main() {
    vec4 below = source();
    vec4 above = second();
    gl_FragColor = vec4(mix(below.rgb, above.rgb, 0.5 * above.a), below.a);
})") {}

// Splits off brightness, lifts it by a curve that is strongest in the middle tones (128 becomes
// about 159), and puts the old colour differences back. The negative share in the last mix pushes
// the colour away from its overlay. At factor 0.5 the overlay equals the colour, so only the curve
// acts; a lower factor brightens further and a higher one darkens.
VideoProcessWhitenFilter::VideoProcessWhitenFilter()
    : VideoProcessFilter(R"(
uniform float factor;
void main() {
    vec4 colour = source();
    float y = dot(colour.rgb, vec3(0.299, 0.587, 0.114));
    float cr = 0.713 * (colour.r - y);
    float cb = 0.564 * (colour.b - y);
    float grey = 255.0 * y;
    float lifted = grey / (0.896865160897715 + 0.0032021590610318 * grey - 0.0442923728433528 * sqrt(grey));
    vec3 brighter = (lifted >= 256.0 ? 255.0 : lifted) / 255.0 + vec3(1.403 * cr, -0.344 * cb - 0.714 * cr, 1.773 * cb);
    gl_FragColor = vec4(mix(brighter, overlay(brighter, vec3(factor)), -0.4756), colour.a);
})") {}

void VideoProcessWhitenFilter::setUniforms(platform::Size, Pass) const {
    program_.setFloat("factor", factor);
}

VideoProcessSharpenFilter::VideoProcessSharpenFilter()
    : VideoProcessFilter(R"(
uniform float sharpness;
void main() {
    vec2 across = vec2(texelStep.x, 0.0);
    vec2 along = vec2(0.0, texelStep.y);
    vec4 below = source(-along);
    vec4 around = source(across) + source(-across) + source(along) + below;
    gl_FragColor = vec4((1.0 + 4.0 * sharpness) * source().rgb - sharpness * around.rgb, below.a);
})") {}

// One pass covers both axes, so both parts of texelStep are set. setTexelStep would leave one at
// 0, and two neighbours would then be the centre itself.
void VideoProcessSharpenFilter::setUniforms(platform::Size size, Pass) const {
    program_.setVector("texelStep", {1.0F / size.width, 1.0F / size.height});
    program_.setFloat("sharpness", sharpness);
}

VideoProcessCustomizedFilter::VideoProcessCustomizedFilter()
    : VideoProcessFilter(R"(
uniform mat4 colorMatrix;
uniform vec4 colorOffset;
void main() { gl_FragColor = clamp(source() * colorMatrix + colorOffset / 255.0, 0.0, 1.0); })") {}

int VideoProcessCustomizedFilter::setColorMatrix(int look) {
    if (look < 1 || look > std::ssize(looks)) {
        // Subtracts in long long, since look - 1 would overflow for the smallest int.
        std::fprintf(stderr, "KELU Video Filter - Custumized Filter set color matrix index error: %lld\n",
                     look - 1LL);
        return -1;
    }
    const auto& [rows, offset] = looks[look - 1];
    const auto& [r, g, b] = rows;
    // GL reads the array column by column, so each row of the look becomes a column. The shader
    // puts the vector on the left, which multiplies it with the columns, and the rows thus apply
    // as written. The last four numbers keep alpha.
    const std::array<float, 16> matrix = {r[0], r[1], r[2], 0, g[0], g[1], g[2], 0,
                                          b[0], b[1], b[2], 0, 0,    0,    0,    1};
    program_.setVector("colorOffset", {offset, offset, offset, 0});
    // This call names no program and writes to the one in use, so program_ has to be current here.
    glUniformMatrix4fv(program_.uniformLocation("colorMatrix"), 1, GL_FALSE, matrix.data());
    return look - 1;
}

VideoProcessPassThroughFilter::VideoProcessPassThroughFilter()
    : VideoProcessFilter("void main() { gl_FragColor = source(); }") {}

VideoProcessGaussianBlurFilter::VideoProcessGaussianBlurFilter()
    : VideoProcessFilter(blurShader(4, 2, false)) {}

void VideoProcessGaussianBlurFilter::setBlurRadisAndSigma(int radius, float sigma) {
    // A sigma of 0 would divide by zero in the weights; a radius of 0 is fine and gives a plain
    // copy. An unchanged pair is skipped, to spare compiling the shader again.
    if (radius >= 0 && sigma > 0 && (radius != radius_ || sigma != sigma_)) {
        radius_ = radius;
        sigma_ = sigma;
        program_ = build(blurShader(radius, sigma, true));
    }
}

// Scales all offsets in the shader: at a stepOffset of 4, the sample at distance 2 lies 8 texels
// away.
void VideoProcessGaussianBlurFilter::setUniforms(platform::Size size, Pass pass) const {
    setTexelStep(stepOffset, size, pass);
}

VideoProcessOverlayFilter::VideoProcessOverlayFilter()
    : VideoProcessFilter(R"(
uniform float srcDirection;
uniform float multifyVal;
uniform float overlayVal;
void main() {
    vec4 base = mix(source(), second(), srcDirection);
    vec3 blend = mix(second(), source(), srcDirection).rgb;
    gl_FragColor = vec4(mix(mix(base.rgb, overlay(base.rgb, blend), overlayVal), base.rgb * blend, multifyVal), base.a);
})") {}

void VideoProcessOverlayFilter::setUniforms(platform::Size, Pass) const {
    program_.setFloat("srcDirection", srcDirection);
    program_.setFloat("multifyVal", multifyVal);
    program_.setFloat("overlayVal", overlayVal);
}

}  // namespace AVE
