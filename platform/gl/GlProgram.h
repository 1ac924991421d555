// A linked pair of shaders that draws quads. Make and use it inside a GlContext::Scope.
#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/gl/GlObject.h"
#include "platform/gl/GlTexture.h"

namespace platform {

/// Four (x, y) corners, in the order of a triangle strip.
using GlQuad = std::array<float, 8>;

constexpr GlQuad wholeViewport{-1, -1, 1, -1, -1, 1, 1, 1};
constexpr GlQuad wholeTexture{0, 0, 1, 0, 0, 1, 1, 1};

class GlProgram {
public:
    /// Passes `position` through and `texcoord` on as the varying vec2 `textureCoordinate`.
    static const std::string_view plainVertexShader;
    /// Samples `frame` at `textureCoordinate`.
    static const std::string_view plainFragmentShader;

    /// What went wrong first: the driver made no program or shader object, a shader did not compile, or the
    /// pair did not link.
    enum class Failure {
        none,
        program,
        vertexShaderObject,
        vertexShader,
        fragmentShaderObject,
        fragmentShader,
        link
    };

    /// The attributes get the locations 0, 1, ... in this order.
    GlProgram(std::string_view vertexShader, std::string_view fragmentShader,
              std::initializer_list<const char*> attributes = {"position", "texcoord"});

    bool isLinked() const { return failure_ == Failure::none; }
    Failure failure() const { return failure_; }
    /// What the compiler or linker said of the failure.
    const std::string& log() const { return log_; }

    void use() const;
    int uniformLocation(const char* name) const;

    // Each of these also uses the program. A uniform that the shaders lack is ignored.
    void setInt(const char* name, int value) const;
    void setFloat(const char* name, float value) const;
    /// A vec2, vec3 or vec4.
    void setVector(const char* name, std::initializer_list<float> values) const;
    void setTexture(const char* name, const GlTexture& texture, int unit = 0,
                    GlTexture::Filtering filtering = GlTexture::Filtering::linear) const;

    /// Draws into the bound framebuffer, with `positions` as attribute 0 and `coordinates` as attribute 1.
    void draw(const GlQuad& positions = wholeViewport, const GlQuad& coordinates = wholeTexture) const;

private:
    Failure attach(unsigned type, std::string_view source);

    GlObject object_;
    Failure failure_ = Failure::none;
    std::string log_;
};

}  // namespace platform
