// Runs a callback when another object is destroyed. It lives on that object's thread, as its child.
#pragma once

#include <QObject>
#include <functional>

namespace kx {

class KXReleaseMonitor : public QObject {
public:
    /// An earlier monitor of the same object and key is replaced, which runs its callback.
    static void addMonitorToObj(QObject& object, const void* key, std::function<void()> deallocBlock);

    ~KXReleaseMonitor() override;

private:
    KXReleaseMonitor(QObject& object, const void* key, std::function<void()> deallocBlock);

    const void* key_;
    std::function<void()> deallocBlock_;
};

}  // namespace kx
