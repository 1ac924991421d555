// Bytes as text, digests and random bytes. Binary data travels in std::string. Any thread.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Lower case.
std::string toHex(std::string_view bytes);
std::optional<std::string> fromHex(std::string_view text);

std::string toBase64(std::string_view bytes);
std::optional<std::string> fromBase64(std::string_view text);

/// The 16 bytes of the digest.
std::string md5(std::string_view bytes);

/// Fit for keys.
std::string randomBytes(std::size_t count);

}  // namespace platform
