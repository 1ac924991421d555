/*
 * Collects one frame for each input, draws them through the program into a framebuffer and
 * delivers the result. newFrame() leads the way: it waits for the inputs, lets the subclass set
 * uniforms that depend on the size, calls draw() and then empties the live inputs. Uniforms wait
 * in a map under a mutex, so they can be set before the program exists, and each drawing applies
 * them all.
 */
#include "app/LiveKit/Image/ShaderFilter.h"

#include <algorithm>

#include "app/Common/Log/Logger.h"
#include "app/LiveKit/Image/ImageContext.h"

namespace kx {
namespace {

// Input 0 has no number and input 1 gives "inputImageTexture2", as the shaders spell them.
std::string samplerName(std::size_t input) {
    return "inputImageTexture" + (input == 0 ? "" : std::to_string(input + 1));
}

std::string declarations(std::size_t inputCount) {
    std::string text = "precision highp float;\nvarying vec2 textureCoordinate;\n";
    for (std::size_t input = 0; input < inputCount; ++input) {
        text += "uniform sampler2D " + samplerName(input) + ";\n";
    }
    return text;
}

bool isLive(const ImageFramePtr& frame) {
    return !frame->isStill();
}

}  // namespace

ShaderFilter::ShaderFilter(std::string_view fragmentShader, int inputCount, std::string_view vertexShader)
    : vertexShader_(vertexShader.empty() ? platform::GlProgram::plainVertexShader : vertexShader),
      fragmentShader_(declarations(inputCount).append(fragmentShader)),
      inputs_(inputCount),
      readsWholePixels_(inputCount, false) {}

void ShaderFilter::newFrame(const ImageFramePtr& frame, int input) {
    // A negative input becomes a huge number in the cast and is turned away here too.
    if (static_cast<std::size_t>(input) >= inputs_.size()) {
        return;
    }
    inputs_[input] = frame;
    // A still picture never starts a drawing; it waits for a live frame. So a live frame is sure
    // to be among the inputs below.
    if (frame->isStill() || std::ranges::count(inputs_, nullptr) > 0) {
        return;
    }
    ImageFramePtr output = *std::ranges::find_if(inputs_, isLive);
    setInputSize(output->size());
    if (ImageFramePtr drawn = draw(outputSize(output->size()))) {
        output = std::move(drawn);
    }
    // Still pictures stay for the next round, while each live input must be filled again. This
    // happens even if nothing was drawn.
    std::ranges::replace_if(inputs_, isLive, nullptr);
    deliver(output);
}

void ShaderFilter::setUniform(const std::string& name, std::vector<float> values) {
    const std::lock_guard lock(uniformsMutex_);
    uniforms_[name] = std::move(values);
}

std::vector<float> ShaderFilter::uniform(const std::string& name) const {
    const std::lock_guard lock(uniformsMutex_);
    const auto found = uniforms_.find(name);
    return found == uniforms_.end() ? std::vector<float>() : found->second;
}

ImageFramePtr ShaderFilter::draw(platform::Size size) {
    ImageContext& context = imageContext();
    if (!context.gl()) {
        return nullptr;
    }
    const platform::GlContext::Scope scope(context.gl());
    // A program that fails to link is kept as well, so it is neither built again nor logged for
    // each frame.
    if (!program_ && !program_.emplace(vertexShader_, fragmentShader_).isLinked()) {
        logError("A filter's program is unusable: " + QString::fromStdString(program_->log()));
    }
    auto framebuffer = context.framebuffer(size);
    if (!program_->isLinked() || !framebuffer->isComplete()) {
        return nullptr;
    }
    // An upload takes over the active texture unit, so all of them come before the first binding.
    for (const ImageFramePtr& input : inputs_) {
        input->texture();
    }
    for (std::size_t input = 0; input < inputs_.size(); ++input) {
        // At another size the coordinates fall between texel centres, where the nearest texel
        // would be wrong.
        const bool nearest = readsWholePixels_[input] && inputs_[input]->size() == size;
        program_->setTexture(
            samplerName(input).c_str(), inputs_[input]->texture(), static_cast<int>(input),
            nearest ? platform::GlTexture::Filtering::nearest : platform::GlTexture::Filtering::linear);
    }
    applyUniforms();
    framebuffer->bind();
    program_->draw();
    return std::make_shared<ImageFrame>(std::move(framebuffer));
}

void ShaderFilter::applyUniforms() const {
    const std::lock_guard lock(uniformsMutex_);
    for (const auto& [name, values] : uniforms_) {
        switch (values.size()) {
        case 1: program_->setFloat(name.c_str(), values[0]); break;
        case 2: program_->setVector(name.c_str(), {values[0], values[1]}); break;
        case 3: program_->setVector(name.c_str(), {values[0], values[1], values[2]}); break;
        case 4: program_->setVector(name.c_str(), {values[0], values[1], values[2], values[3]}); break;
        default: break;
        }
    }
}

}  // namespace kx
