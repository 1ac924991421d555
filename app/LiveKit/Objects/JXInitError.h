// Thrown when a part of the push pipeline is created without something that it cannot do without.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace kx {

class JXInitError : public std::invalid_argument {
public:
    JXInitError(std::string name, const std::string& reason)
        : std::invalid_argument(reason), name_(std::move(name)) {}

    const std::string& name() const { return name_; }

private:
    std::string name_;
};

}  // namespace kx
