// A filter that is an OpenGL ES program. It draws once every input has a frame; where the program cannot run,
// it passes the live frame on. Any thread may set its uniforms.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/LiveKit/Image/ImageFilter.h"
#include "platform/gl/GlProgram.h"

namespace kx {

class ShaderFilter : public ImageFilter {
public:
    /// The fragment shader is given high precision, the varying `textureCoordinate` and the samplers
    /// `inputImageTexture`, `inputImageTexture2`, ... An empty vertex shader is the plain one.
    explicit ShaderFilter(std::string_view fragmentShader, int inputCount = 1,
                          std::string_view vertexShader = {});

    void newFrame(const ImageFramePtr& frame, int input) override;

    /// A float, vec2, vec3 or vec4.
    void setUniform(const std::string& name, std::vector<float> values);
    std::vector<float> uniform(const std::string& name) const;

protected:
    /// Before each drawing, with the size of the first live input.
    virtual void setInputSize(platform::Size /*size*/) {}

    /// For a program that reads the input only at the pixel's own coordinate and whole pixels away from it:
    /// while the input has the output's size, those are texel centres, and the nearest texel is the exact
    /// colour at a fraction of the cost.
    void setReadsWholePixels(int input) { readsWholePixels_.at(input) = true; }

private:
    /// Null if it cannot.
    ImageFramePtr draw(platform::Size size);
    void applyUniforms() const;

    const std::string vertexShader_;
    const std::string fragmentShader_;
    std::optional<platform::GlProgram> program_;
    std::vector<ImageFramePtr> inputs_;
    std::vector<bool> readsWholePixels_;
    mutable std::mutex uniformsMutex_;
    std::map<std::string, std::vector<float>> uniforms_;
};

}  // namespace kx
