#include "standins/base/CertificateAuthority.h"

#include <memory>
#include <random>
#include <string>

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "standins/base/StandinError.h"

namespace standins {
namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;
using Extensions = std::initializer_list<std::pair<int, const char*>>;

constexpr long secondsPerDay = 24 * 60 * 60;

struct Identity {
    Key key{EVP_EC_gen("P-256"), EVP_PKEY_free};
    Certificate certificate{X509_new(), X509_free};
};

/// Valid from a day ago for a month, unless it is `expired`.
void sign(Identity& subject, const std::string& name, const Identity& issuer, Extensions extensions,
          bool expired = false) {
    X509* certificate = subject.certificate.get();
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set(X509_get_serialNumber(certificate), std::random_device()() / 2 + 1);
    X509_gmtime_adj(X509_getm_notBefore(certificate), (expired ? -30 : -1) * secondsPerDay);
    X509_gmtime_adj(X509_getm_notAfter(certificate), (expired ? -1 : 30) * secondsPerDay);
    X509_set_pubkey(certificate, subject.key.get());
    X509_NAME_add_entry_by_txt(X509_get_subject_name(certificate), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(name.c_str()), -1, -1, 0);
    X509_set_issuer_name(certificate, X509_get_subject_name(issuer.certificate.get()));

    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer.certificate.get(), certificate, nullptr, nullptr, 0);
    for (const auto& [id, value] : extensions) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, id, value);
        X509_add_ext(certificate, extension, -1);
        X509_EXTENSION_free(extension);
    }
    if (X509_sign(certificate, issuer.key.get(), EVP_sha256()) == 0) {
        throw StandinError("OpenSSL cannot sign a certificate; check its installation");
    }
}

template <typename Write>
void writePem(const std::filesystem::path& path, Write write) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> file(BIO_new_file(path.c_str(), "w"), BIO_free);
    std::error_code error;
    std::filesystem::permissions(
        path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write, error);
    if (!file || error || write(file.get()) != 1) {
        throw StandinError("cannot write " + path.string() + "; choose a writable folder");
    }
}

}  // namespace

CertificateAuthority::CertificateAuthority(const std::filesystem::path& folder, Flaw flaw)
    : caFile(folder / "ca.pem"), certificateFile(folder / "server.pem"), keyFile(folder / "server.key") {
    Identity authority;
    sign(authority, "KXAnchorTool stand-ins " + std::to_string(std::random_device()()), authority,
         {{NID_basic_constraints, "critical,CA:TRUE"}, {NID_key_usage, "critical,keyCertSign"}});
    Identity server;
    const bool isOtherHost = flaw == Flaw::otherHost;
    sign(server, isOtherHost ? "elsewhere.invalid" : "localhost",
         flaw == Flaw::selfSigned ? server : authority,
         {{NID_subject_alt_name, isOtherHost ? "DNS:elsewhere.invalid" : "DNS:localhost,IP:127.0.0.1,IP:::1"},
          {NID_ext_key_usage, "serverAuth"}},
         flaw == Flaw::expired);

    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    writePem(caFile, [&](BIO* file) { return PEM_write_bio_X509(file, authority.certificate.get()); });
    writePem(certificateFile, [&](BIO* file) { return PEM_write_bio_X509(file, server.certificate.get()); });
    writePem(keyFile, [&](BIO* file) {
        return PEM_write_bio_PrivateKey(file, server.key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
}

}  // namespace standins
