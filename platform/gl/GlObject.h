// Owns the name of an OpenGL object. It is made inside a GlContext::Scope and may be destroyed anywhere:
// it keeps its context alive and enters it to delete the name.
#pragma once

#include <memory>
#include <utility>

#include "platform/gl/GlContext.h"

namespace platform {

class GlObject {
public:
    using Deleter = void (*)(unsigned name);

    GlObject(unsigned name, Deleter deleter)
        : context_(GlContext::current()), name_(name), deleter_(deleter) {}
    GlObject(GlObject&& other) noexcept = default;
    GlObject& operator=(GlObject&& other) noexcept {
        std::swap(context_, other.context_);
        std::swap(name_, other.name_);
        std::swap(deleter_, other.deleter_);
        return *this;
    }
    ~GlObject() {
        if (context_) {
            const GlContext::Scope scope(context_);
            deleter_(name_);
        }
    }

    unsigned name() const { return name_; }

private:
    std::shared_ptr<GlContext> context_;
    unsigned name_;
    Deleter deleter_;
};

}  // namespace platform
