// A callback between the engine's modules. Calling an unbound one does nothing.
// It is not locked: bind it before media flows, or under its owner's lock.
#pragma once

#include <concepts>
#include <functional>
#include <utility>

namespace AVE {

template <typename... Args>
class CDelegate {
public:
    CDelegate() = default;

    /// The callable returns a status (0 for success) or nothing.
    template <std::invocable<Args...> Callable>
    requires(!std::same_as<Callable, CDelegate>) CDelegate(Callable callable)
        : call_([callable = std::move(callable)](Args... args) {
              if constexpr (std::is_void_v<std::invoke_result_t<Callable, Args...>>) {
                  callable(std::forward<Args>(args)...);
                  return 0;
              } else {
                  return callable(std::forward<Args>(args)...);
              }
          }) {}

    template <typename Object, typename Method>
    CDelegate(Object* object, Method method) : CDelegate(std::bind_front(method, object)) {}

    int operator()(Args... args) const { return call_ ? call_(std::forward<Args>(args)...) : 0; }
    explicit operator bool() const { return call_ != nullptr; }

private:
    std::function<int(Args...)> call_;
};

}  // namespace AVE
