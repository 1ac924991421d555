// Seals passwords and tokens for storage, with AES-256-GCM under a key that is made once for each
// installation and kept, owner-only, in the config folder. Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Base64 text; nothing when the key can be neither read nor created.
std::optional<std::string> sealSecret(std::string_view secret);

/// Nothing when the text was changed or sealed by another installation.
std::optional<std::string> openSecret(std::string_view sealed);

}  // namespace platform
