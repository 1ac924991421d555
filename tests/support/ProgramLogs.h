// Shows, when a test fails, what the programs that the stand-ins and the test started have said (ffmpeg's
// relays and publishers, nginx and its own log), so that a failure that happens once says why. Main thread.
#pragma once

namespace test {

/// Makes every failing case of this process print those logs once, at its first failure. main() calls it.
void showProgramLogsOnFailure();

}  // namespace test
