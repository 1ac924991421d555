/*
 * Hands events and page views straight on to whatever analyticsKit() returns and holds no state
 * itself, so exchanging the kit leaves the callers untouched.
 */
#include "app/Kits/Analytics/KXTrackTool.h"

#include "app/Kits/Analytics/AnalyticsKit.h"

namespace kx::KXTrackTool {

void trackEvent(const TrackedEvent& event) {
    analyticsKit().event(event.id, event.label);
}

void trackEvent(const TrackedEvent& event, const QJsonObject& parameters) {
    analyticsKit().eventWithAttributes(event.id, parameters);
}

void trackPageBegin(const QString& name) {
    analyticsKit().beginPageView(name);
}

void trackPageEnd(const QString& name) {
    analyticsKit().endPageView(name);
}

}  // namespace kx::KXTrackTool
