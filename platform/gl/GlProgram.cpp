/*
 * Builds a shader program in one pass in the constructor and keeps the outcome as a failure code
 * and a log. The steps run in a fixed order: create the program, attach the vertex shader and then
 * the fragment shader, bind attribute locations, link. The first step to fail ends the build. The
 * drawing methods check that outcome, so a program that did not link draws nothing. The setters
 * make the program current first, because glUniform calls act on the current program.
 */
#include "platform/gl/GlProgram.h"

#include <GLES2/gl2.h>

namespace platform {
namespace {

constexpr GLsizei maxLogBytes = 2048;

template <typename GetLog>
std::string logOf(GLuint object, GetLog getLog) {
    // The driver writes at most maxLogBytes, terminator included, and reports the length without
    // the terminator, so the resize leaves just the text. A longer log is cut off.
    std::string log(maxLogBytes, '\0');
    GLsizei length = 0;
    getLog(object, maxLogBytes, &length, log.data());
    log.resize(length);
    return log;
}

void feedAttribute(GLuint location, const GlQuad& corners) {
    // The two floats of a corner fill x and y of the vec4 attribute; GL supplies z = 0 and w = 1.
    // The pointer refers to the caller's array, which GL reads at glDrawArrays, so the corners
    // must live until then and no buffer may be bound to GL_ARRAY_BUFFER.
    glVertexAttribPointer(location, 2, GL_FLOAT, GL_FALSE, 0, corners.data());
    glEnableVertexAttribArray(location);
}

}  // namespace

const std::string_view GlProgram::plainVertexShader = R"(
attribute vec4 position;
attribute vec4 texcoord;
varying vec2 textureCoordinate;
void main() {
    gl_Position = position;
    textureCoordinate = texcoord.xy;
})";

// GLSL ES gives fragment shaders no default float precision, hence the highp on the varying.
const std::string_view GlProgram::plainFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D frame;
void main() {
    gl_FragColor = texture2D(frame, textureCoordinate);
})";

GlProgram::GlProgram(std::string_view vertexShader, std::string_view fragmentShader,
                     std::initializer_list<const char*> attributes)
    : object_(glCreateProgram(), glDeleteProgram) {
    if (object_.name() == 0) {
        failure_ = Failure::program;
        return;
    }
    failure_ = attach(GL_VERTEX_SHADER, vertexShader);
    if (failure_ == Failure::none) {
        failure_ = attach(GL_FRAGMENT_SHADER, fragmentShader);
    }
    if (failure_ != Failure::none) {
        return;
    }
    // Locations take effect at the next link, so they must be bound before glLinkProgram.
    GLuint location = 0;
    for (const char* attribute : attributes) {
        glBindAttribLocation(object_.name(), location++, attribute);
    }
    glLinkProgram(object_.name());
    GLint linked = GL_FALSE;
    glGetProgramiv(object_.name(), GL_LINK_STATUS, &linked);
    if (!linked) {
        failure_ = Failure::link;
        log_ = logOf(object_.name(), glGetProgramInfoLog);
    }
}

GlProgram::Failure GlProgram::attach(unsigned type, std::string_view source) {
    const bool isVertex = type == GL_VERTEX_SHADER;
    // A shader lives on for as long as it is attached.
    const GlObject shader(glCreateShader(type), glDeleteShader);
    if (shader.name() == 0) {
        return isVertex ? Failure::vertexShaderObject : Failure::fragmentShaderObject;
    }
    // A string_view need not end in a null character, so the length goes along with the text.
    const char* const text = source.data();
    const auto length = static_cast<GLint>(source.size());
    glShaderSource(shader.name(), 1, &text, &length);
    glCompileShader(shader.name());
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader.name(), GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        log_ = logOf(shader.name(), glGetShaderInfoLog);
        return isVertex ? Failure::vertexShader : Failure::fragmentShader;
    }
    glAttachShader(object_.name(), shader.name());
    return Failure::none;
}

void GlProgram::use() const {
    // Program 0 unbinds whatever was current, so a failed program does not leave another one in
    // use.
    glUseProgram(isLinked() ? object_.name() : 0);
}

int GlProgram::uniformLocation(const char* name) const {
    return isLinked() ? glGetUniformLocation(object_.name(), name) : -1;
}

void GlProgram::setInt(const char* name, int value) const {
    use();
    glUniform1i(uniformLocation(name), value);
}

void GlProgram::setFloat(const char* name, float value) const {
    use();
    glUniform1f(uniformLocation(name), value);
}

void GlProgram::setVector(const char* name, std::initializer_list<float> values) const {
    use();
    // The 1 passed to GL counts vectors, not floats. Any other number of values sets nothing.
    switch (values.size()) {
    case 2: glUniform2fv(uniformLocation(name), 1, values.begin()); break;
    case 3: glUniform3fv(uniformLocation(name), 1, values.begin()); break;
    case 4: glUniform4fv(uniformLocation(name), 1, values.begin()); break;
    default: break;
    }
}

void GlProgram::setTexture(const char* name, const GlTexture& texture, int unit,
                           GlTexture::Filtering filtering) const {
    texture.bind(unit, filtering);
    // A sampler uniform takes the plain unit number, not GL_TEXTURE0 + unit.
    setInt(name, unit);
}

void GlProgram::draw(const GlQuad& positions, const GlQuad& coordinates) const {
    if (!isLinked()) {
        return;
    }
    use();
    feedAttribute(0, positions);
    feedAttribute(1, coordinates);
    // Four strip corners make two triangles, 0-1-2 and 1-2-3, which share the edge 1-2.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

}  // namespace platform
