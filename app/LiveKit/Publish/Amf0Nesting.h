// Whether librtmp's decoder may be given an ingest's AMF0 values. Its reader follows nested values by
// recursion, steps back where a length of the second encoding is negative, and reads some counts past the
// end of what it is given; so it is given only values that this reader, which bounds itself, reads whole:
// each of a kind that librtmp reads as written here, each length within the bytes, every object and array
// closed, and the last value ending with the bytes. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kx {

/// What the AMF0 values that follow one another in some bytes hold, as far as they could be read.
struct Amf0Reading {
    enum class Fault : std::uint8_t {
        none,
        /// A value, a name or a count runs past the end, or an object or array is still open there.
        cutShort,
        /// A value of a kind that librtmp reads otherwise or not at all: the switch to the second encoding,
        /// a reference, a typed object, an XML document...
        foreignKind,
        /// An object's end where no object is open, at which librtmp stops reading.
        strayEnd,
        /// Deeper than the limit.
        tooDeep,
    };

    Fault fault = Fault::none;
    /// The deepest level that the values read open: each object, ECMA array and strict array opens one.
    std::size_t levels = 0;
    std::size_t faultAt = 0;       ///< The byte at which the fault was found.
    std::uint8_t foreignKind = 0;  ///< The marker of a foreign kind.
};

/// Stops at the first fault; `limit` is the deepest level allowed.
Amf0Reading readAmf0(std::string_view bytes, std::size_t limit);

}  // namespace kx
