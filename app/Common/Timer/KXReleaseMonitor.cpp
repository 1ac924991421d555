/*
 * Ties a callback to a QObject by way of a child whose destructor runs it.
 */
#include "app/Common/Timer/KXReleaseMonitor.h"

namespace kx {

void KXReleaseMonitor::addMonitorToObj(QObject& object, const void* key, std::function<void()> deallocBlock) {
    for (QObject* child : object.children()) {
        if (auto* monitor = dynamic_cast<KXReleaseMonitor*>(child); monitor && monitor->key_ == key) {
            delete monitor;
            // Deleting the child changes the list being walked, so the loop must end here.
            break;
        }
    }
    new KXReleaseMonitor(object, key, std::move(deallocBlock));
}

KXReleaseMonitor::KXReleaseMonitor(QObject& object, const void* key, std::function<void()> deallocBlock)
    : QObject(&object), key_(key), deallocBlock_(std::move(deallocBlock)) {}

KXReleaseMonitor::~KXReleaseMonitor() {
    // When the parent is being destroyed, only its QObject part is left by now, so the callback
    // must not use it as its derived type.
    if (deallocBlock_) {
        deallocBlock_();
    }
}

}  // namespace kx
