// What a publisher reports of itself.
#pragma once

namespace kx {

enum class JXLiveState { ready = 0, connecting = 1, connected = 2, stopped = 3, error = 4, reconnecting = 5 };

enum class JXLiveErrorCode { reconnectsUsedUp = 205 };

/// The trend of the send list's length.
enum class JXBufferState { undecided = 0, rising = 1, falling = 2 };

}  // namespace kx
