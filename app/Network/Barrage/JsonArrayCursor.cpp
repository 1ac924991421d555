/*
 * Steps through an array's text as a small state machine: next() skips white space, checks the
 * mark that expect_ calls for, and has elementEnd() find where the element stops. Position and
 * state last from call to call, so the text may move but its content up to there must stay the
 * same.
 */
#include "app/Network/Barrage/JsonArrayCursor.h"

namespace kx {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::size_t skipSpace(std::string_view text, std::size_t at) {
    while (at < text.size() && isSpace(text[at])) {
        ++at;
    }
    return at;
}

}  // namespace

bool JsonArrayCursor::opensArray(std::string_view text) {
    const std::size_t at = skipSpace(text, 0);
    return at < text.size() && text[at] == '[';
}

JsonArrayCursor::Step JsonArrayCursor::next(std::string_view text, std::string_view& element) {
    at_ = skipSpace(text, at_);
    switch (expect_) {
    // A call after the array's end gives a fault too, not a second end.
    case Expect::done: return Step::fault;
    case Expect::opening:
        if (at_ == text.size() || text[at_] != '[') {
            return fail();
        }
        at_ = skipSpace(text, at_ + 1);
        // Only here may a closing bracket follow without an element before it, which is the empty
        // array.
        expect_ = Expect::firstElement;
        if (at_ < text.size() && text[at_] == ']') {
            expect_ = Expect::done;
            return Step::end;
        }
        break;
    case Expect::separator:
        if (at_ < text.size() && text[at_] == ']') {
            expect_ = Expect::done;
            return Step::end;
        }
        if (at_ == text.size() || text[at_] != ',') {
            return fail();
        }
        at_ = skipSpace(text, at_ + 1);
        break;
    case Expect::firstElement: break;
    }
    const std::size_t end = elementEnd(text, at_);
    if (end == std::string_view::npos) {
        return fail();
    }
    element = text.substr(at_, end - at_);
    at_ = end;
    expect_ = Expect::separator;
    return Step::element;
}

// Brackets are counted without telling braces from square ones: the element's parser finds a mismatch.
std::size_t JsonArrayCursor::elementEnd(std::string_view text, std::size_t start) {
    if (start == text.size()) {
        return std::string_view::npos;
    }
    if (text[start] != '{' && text[start] != '[' && text[start] != '"') {
        std::size_t end = start;
        while (end < text.size() && !isSpace(text[end]) && text[end] != ',' && text[end] != ']') {
            ++end;
        }
        // Nothing where an element should be is a fault: [1,] gives the element 1, then a fault.
        return end == start ? std::string_view::npos : end;
    }
    std::size_t depth = 0;
    bool isInString = false;
    for (std::size_t at = start; at < text.size(); ++at) {
        const char c = text[at];
        if (isInString) {
            if (c == '\\') {
                // Skips the escaped character, so that an escaped quote does not end the string.
                ++at;
            } else if (c == '"') {
                isInString = false;
            }
        } else if (c == '"') {
            isInString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
        // Reached at the bracket that closes the element, or at the closing quote when the element
        // is itself a string. For {"a":[1]} the depth goes 1, 2, 1, 0.
        if (!isInString && depth == 0) {
            return at + 1;
        }
    }
    return std::string_view::npos;
}

JsonArrayCursor::Step JsonArrayCursor::fail() {
    expect_ = Expect::done;
    return Step::fault;
}

}  // namespace kx
