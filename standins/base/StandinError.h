// Why a stand-in could not start: one line that names the port, file or program and says what to do.
#pragma once

#include <stdexcept>

namespace standins {

class StandinError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace standins
