// Sends records to the platform's log collector. Main thread.
#pragma once

#include "app/Common/Extension/Parameters.h"

namespace kx::AppLogger {

/// One GET, whose outcome nobody hears of. Empty values are sent too.
void sendLog(const Parameters& record);

}  // namespace kx::AppLogger
