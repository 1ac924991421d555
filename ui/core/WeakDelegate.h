// A pointer to a widget, or any QObject, as the delegate interface that it implements. It turns null when
// that object is destroyed. Main thread.
#pragma once

#include <QPointer>
#include <concepts>

namespace ui {

template <typename Interface>
class WeakDelegate {
public:
    WeakDelegate() = default;
    WeakDelegate(std::nullptr_t) {}

    template <typename Object>
    WeakDelegate(Object* object) : object_(object) {
        static_assert(std::is_convertible_v<Object*, Interface*>, "Derive publicly from the interface");
    }

    /// The same object as one of the interfaces that `Wider` derives from.
    template <std::derived_from<Interface> Wider>
    WeakDelegate(const WeakDelegate<Wider>& other) : object_(other.object_) {}

    /// The cast also fails while the object is only partly destroyed.
    Interface* get() const { return dynamic_cast<Interface*>(object_.data()); }
    Interface* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    template <typename>
    friend class WeakDelegate;

    QPointer<QObject> object_;
};

}  // namespace ui
