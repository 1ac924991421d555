// What the log writer does to every message before it is written: much of it is outside text (service
// replies, pushed messages, addresses), which may hold secrets and must not be able to start a line of its
// own. Plain functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace kelu {

/// Hides the values of secret members and parameters ("AppSecret", "signature", "session_secret",
/// "token_key", tokens, passwords, keys) and the stream name of every RTMP, HTTP-FLV and HLS address. Each
/// is found in plain text, in JSON at any depth of escaping, in "key=value" and "key: value" forms and
/// URL-encoded.
std::string MaskSecrets(std::string text);

/// Control characters and Unicode line breaks as escapes ("\n", "\x1b", "\u2028"), so that outside text
/// cannot end a line. Tabs stay.
std::string EscapeControls(std::string_view text);

}  // namespace kelu
