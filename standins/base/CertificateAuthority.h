// A certificate authority made at start-up, and the one server certificate that it signs: for
// "localhost", 127.0.0.1 and ::1. A client trusts it through the setting "tls.caFile".
#pragma once

#include <filesystem>

namespace standins {

class CertificateAuthority {
public:
    /// Writes the three PEM files into `folder`.
    explicit CertificateAuthority(const std::filesystem::path& folder);

    const std::filesystem::path caFile;
    const std::filesystem::path certificateFile;
    const std::filesystem::path keyFile;
};

}  // namespace standins
