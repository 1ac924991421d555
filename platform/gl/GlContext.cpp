#include "platform/gl/GlContext.h"

#include <cstdlib>
#include <string>
#include <utility>

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace platform {
namespace {

thread_local const GlContext::Scope* innermostScope = nullptr;

/// Without a GPU, Mesa rasterises on a thread per core. A picture of a camera's size is drawn in a fraction
/// of a frame's time by a few, and each further thread adds more waking and handing over of tiles than it
/// takes off: with fifteen, the camera's beauty filter costs a sixth more CPU than with four.
constexpr int softwareRasterThreads = 4;

// The driver reads it when the display is initialised, on whichever thread draws first, while other threads
// may read the environment to start a program. So it is set as the library loads, before any thread runs; a
// value that the machine sets wins.
[[maybe_unused]] const bool rasterThreadsChosen =
    setenv("LP_NUM_THREADS", std::to_string(softwareRasterThreads).c_str(), /*overwrite=*/0) == 0;

EGLDisplay openDisplay() {
    EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    return display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) ? display : EGL_NO_DISPLAY;
}

EGLDisplay display() {
    static const EGLDisplay instance = openDisplay();
    return instance;
}

void makeCurrent(EGLContext context) {
    if (eglGetCurrentContext() != context) {
        eglMakeCurrent(display(), EGL_NO_SURFACE, EGL_NO_SURFACE, context);
    }
}

}  // namespace

GlContext::Scope::Scope(std::shared_ptr<GlContext> context)
    : context_(std::move(context)), lock_(context_->mutex_), outer_(std::exchange(innermostScope, this)) {
    makeCurrent(context_->handle_);
}

GlContext::Scope::~Scope() {
    innermostScope = outer_;
    makeCurrent(outer_ ? outer_->context_->handle_ : EGL_NO_CONTEXT);
}

std::shared_ptr<GlContext> GlContext::create() {
    if (display() == EGL_NO_DISPLAY || !eglBindAPI(EGL_OPENGL_ES_API)) {
        return nullptr;
    }
    constexpr EGLint attributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
    EGLContext handle = eglCreateContext(display(), EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    return std::shared_ptr<GlContext>(handle == EGL_NO_CONTEXT ? nullptr : new GlContext(handle));
}

std::shared_ptr<GlContext> GlContext::current() {
    return innermostScope ? innermostScope->context_ : nullptr;
}

GlContext::~GlContext() {
    eglDestroyContext(display(), handle_);
}

}  // namespace platform
