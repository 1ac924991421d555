// What a user does to register and to apply as a host, for tests and tours. Main thread.
#pragma once

#include "standins/api/PlatformApi.h"
#include "tests/support/app/Steps.h"

namespace test {

/// Waits for the code that the platform has issued for a number such as "+86 13900002002".
QString awaitPhoneCode(standins::PlatformApi& api, const std::string& number);

void fillApplicationForm();
/// Picks a generated picture for the ID-card photo with that placeholder, from the library.
void choosePhoto(const QString& placeholder);
/// All three; waits for each upload to end.
void uploadIDCardPhotos(standins::PlatformApi& api);

}  // namespace test
