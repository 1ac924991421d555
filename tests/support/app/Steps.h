// What a user does on the way to the preparation page, for tests and tours. Each step throws DriverError
// when the app does not follow. Main thread.
#pragma once

#include "standins/api/PlatformState.h"
#include "tests/support/ui/Driver.h"

namespace test {

/// Fills in the sign-in form and sends it.
void submitSignIn(const QString& account = standins::demo::account,
                  const QString& password = standins::demo::password);
/// Drags the captcha's piece into its gap, or that many points past it.
void solveSlider(int miss = 0);
/// Answers the window's question for a permission.
void answerPermission(bool granted);
/// Waits until the preparation page has its room and its cover, and nothing is loading.
void awaitPreparationPage();
void openSideMenu();
void closeSideMenu();
/// The demo host's way from the sign-in page, past the captcha and the side menu's guide, to the
/// preparation page.
void signInToPreparation();

}  // namespace test
