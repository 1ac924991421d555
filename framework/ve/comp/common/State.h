// Creation and release of the opaque states behind the components' entry points. Any thread.
#pragma once

#include <memory>
#include <new>

namespace AVE {

/// Stores a new state in `*out` and returns 0, or returns -1. A state whose members can fail to
/// allocate says so through IsValid().
template <typename State, typename... Arguments>
int createState(State** out, Arguments... arguments) {
    if (!out) {
        return -1;
    }
    std::unique_ptr<State> state{new (std::nothrow) State(arguments...)};
    if constexpr (requires { state->IsValid(); }) {
        if (state && !state->IsValid()) {
            state.reset();
        }
    }
    *out = state.release();
    return *out ? 0 : -1;
}

/// 0, or -1 for null.
template <typename State>
int freeState(State* state) {
    const std::unique_ptr<State> owner{state};
    return owner ? 0 : -1;
}

}  // namespace AVE
