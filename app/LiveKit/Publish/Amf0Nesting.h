// How deep an ingest's answer nests, for librtmp's decoder, which follows nested values by recursion and
// would overflow its thread's stack on an answer that nests deeply enough. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kx {

/// The levels that the AMF0 values read one after another from `bytes` open: each object, ECMA array and
/// strict array opens one, and no byte of a text, a name or a number does. Counting stops past `limit`.
///
/// Where the values cannot be followed (one is cut short, of a kind that librtmp does not decode as we do, a
/// switch to AMF3, or an object's end where no object is open), a decoder might go on reading the bytes
/// otherwise than we would; then nestingMarkers() counts them.
std::size_t amf0NestingLevels(std::string_view bytes, std::size_t limit);

/// Every value, in either encoding, opens with its type's marker, and a nested one lies inside the value
/// that holds it; so whatever way the bytes are read, they cannot nest deeper than they have bytes that mark
/// a kind of value which holds others. This counts those bytes, which needs no reading of the values.
std::size_t nestingMarkers(std::string_view bytes);

/// The levels that librtmp's decoder may find in an answer of RTMP message type `messageType`, counting past
/// `limit` at most. It decodes a command's values as AMF0 from the first byte of the message, and a flex
/// command's from the second, which is 0 where they are AMF0. Whatever else it may find values in is counted
/// by nestingMarkers(), as is a flex command whose values are AMF3.
std::size_t answerNestingLevels(std::uint8_t messageType, std::string_view body, std::size_t limit);

}  // namespace kx
