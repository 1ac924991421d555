// A certificate authority made at start-up, and the one server certificate that it signs: for
// "localhost", 127.0.0.1 and ::1, unless it is made with a flaw. A client trusts it through the setting
// "tls.caFile".
#pragma once

#include <filesystem>

namespace standins {

class CertificateAuthority {
public:
    /// What is wrong with the server's certificate, for a client to refuse it.
    enum class Flaw {
        none,
        otherHost,   ///< Signed by the authority, for another name and no address.
        expired,     ///< Signed by the authority, and no longer valid since yesterday.
        selfSigned,  ///< Signed by itself, not by the authority.
    };

    /// Writes the three PEM files into `folder`.
    explicit CertificateAuthority(const std::filesystem::path& folder, Flaw flaw = Flaw::none);

    const std::filesystem::path caFile;
    const std::filesystem::path certificateFile;
    const std::filesystem::path keyFile;
};

}  // namespace standins
