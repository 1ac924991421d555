/*
 * Walks the boxes of an in-memory MP4 file and aborts if one yields fewer or more bytes than the
 * length it states.
 */
#include <cstdint>
#include <cstdlib>
#include <sstream>

#include "app/LiveKit/Coder/Legacy/JXMP4Atom.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto file = kx::JXMP4Atom::ofFile(std::make_shared<std::istringstream>(std::string(data, data + size)));
    kx::readAvcRecord(file);
    while (const auto box = file.nextChild()) {
        if (std::ssize(box->readAt(0, box->length())) != box->length()) {
            std::abort();
        }
    }
    return 0;
}
