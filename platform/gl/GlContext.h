// An OpenGL ES 2 context that needs no display. Any thread may use it, one at a time, inside a Scope.
//
// Throughout, a picture's first row is texture coordinate t = 0 and position y = -1, so a picture that is
// uploaded, drawn on the default quad and read back is unchanged.
#pragma once

#include <memory>
#include <mutex>

namespace platform {

class GlContext {
public:
    /// Makes a context current on this thread, and the previous one again at its end. Scopes nest.
    /// It waits while another thread is inside a scope of the same context.
    class Scope {
    public:
        explicit Scope(std::shared_ptr<GlContext> context);
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;
        ~Scope();

    private:
        friend GlContext;

        std::shared_ptr<GlContext> context_;
        std::lock_guard<std::recursive_mutex> lock_;
        const Scope* outer_;
    };

    /// Null if the machine has no EGL driver.
    static std::shared_ptr<GlContext> create();

    /// That of the innermost scope on this thread, or null.
    static std::shared_ptr<GlContext> current();

    ~GlContext();

private:
    explicit GlContext(void* handle) : handle_(handle) {}

    void* const handle_;
    std::recursive_mutex mutex_;
};

}  // namespace platform
