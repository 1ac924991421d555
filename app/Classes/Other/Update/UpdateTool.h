// Offers a newer build of the app. Main thread.
#pragma once

#include <QJsonValue>

namespace kx::UpdateTool {

/// Asks the distribution service for the latest build, and does not wait. A failure passes silently.
void checkFirUpdate();

/// Shows the alert if the service's reply names a build after the installed one.
void showUpdateAlert(const QJsonValue& reply);

}  // namespace kx::UpdateTool
