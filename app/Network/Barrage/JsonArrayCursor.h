// Walks the elements of a JSON array held as text, one at a time, so that a long array is handed on as it
// is read and never parsed as a whole. It only finds where each element begins and ends: whether an element
// is sound is for its parser to say. One thread at a time.
#pragma once

#include <cstddef>
#include <string_view>

namespace kx {

class JsonArrayCursor {
public:
    enum class Step { element, end, fault };

    /// Whether the text, after white space, opens an array.
    static bool opensArray(std::string_view text);

    /// From the beginning of the text that holds the array; the text is passed to each step, since the
    /// buffer that holds it may move in between.
    JsonArrayCursor() = default;

    /// The next element, or the end of the array, or a fault, after which there is nothing more.
    Step next(std::string_view text, std::string_view& element);

private:
    enum class Expect { opening, firstElement, separator, done };

    /// Where the element that begins at `start` ends, or npos if it does not end.
    static std::size_t elementEnd(std::string_view text, std::size_t start);
    Step fail();

    std::size_t at_ = 0;
    Expect expect_ = Expect::opening;
};

}  // namespace kx
