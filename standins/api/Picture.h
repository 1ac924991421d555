// Pictures that the platform serves, and the Base64 in which they and other things travel. Any thread.
#pragma once

#include <optional>
#include <string>

namespace standins {

struct Picture {
    std::string contentType;
    std::string bytes;
};

/// A square PNG of a sun over hills; each `seed` gives other colours.
Picture paintPicture(int size, unsigned seed);

inline bool isJpeg(const std::string& bytes) {
    return bytes.starts_with("\xff\xd8\xff");
}

std::string encodeBase64(const std::string& bytes);
std::optional<std::string> decodeBase64(const std::string& text);

}  // namespace standins
