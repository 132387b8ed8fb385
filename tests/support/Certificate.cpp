/*
 * Makes a self-signed certificate for the loopback address, for test servers to present, and
 * writes it where Transfer looks for trusted ones. It is made once in a process, so that the
 * server and the client side share the same one.
 */
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include "platform/download/Transfer.h"
#include "platform/util/Files.h"
#include "support/HttpServer.h"

namespace {

constexpr long kValiditySeconds = 24 * 3600;

template <class Object, auto Free>
struct Deleter {
    void operator()(Object* object) const { Free(object); }
};
template <class Object, auto Free>
using Owned = std::unique_ptr<Object, Deleter<Object, Free>>;

// The memory BIO keeps ownership of the bytes, so they are copied into the returned string before
// it is freed.
std::string PemText(const std::function<void(BIO*)>& write) {
    const Owned<BIO, BIO_free> memory(BIO_new(BIO_s_mem()));
    write(memory.get());
    char* text = nullptr;
    const long length = BIO_get_mem_data(memory.get(), &text);
    return {text, static_cast<size_t>(length)};
}

Certificate MakeCertificate() {
    const Owned<EVP_PKEY, EVP_PKEY_free> key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    const Owned<X509, X509_free> owned(X509_new());
    X509* certificate = owned.get();
    X509_set_version(certificate, X509_VERSION_3);
    // Valid from a day ago, so that a clock that runs somewhat behind still accepts it.
    X509_gmtime_adj(X509_getm_notBefore(certificate), -kValiditySeconds);
    X509_gmtime_adj(X509_getm_notAfter(certificate), kValiditySeconds);
    X509_set_pubkey(certificate, key.get());
    X509_NAME* name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const uint8_t*>("127.0.0.1"), -1, -1, 0);
    // Issuer and subject are the same, which makes the certificate its own root.
    X509_set_issuer_name(certificate, name);
    // OpenSSL matches an IP address against such an entry and not against the common name.
    const Owned<X509_EXTENSION, X509_EXTENSION_free> address(
        X509V3_EXT_conf_nid(nullptr, nullptr, NID_subject_alt_name, "IP:127.0.0.1"));
    X509_add_ext(certificate, address.get(), -1);
    // Signing comes last because the signature covers everything set above.
    X509_sign(certificate, key.get(), EVP_sha256());
    return {PemText([&](BIO* out) { PEM_write_bio_X509(out, certificate); }), PemText([&](BIO* out) {
                PEM_write_bio_PrivateKey(out, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
            })};
}

}  // namespace

const Certificate& TestCertificate() {
    static const Certificate certificate = MakeCertificate();
    return certificate;
}

void TrustTestCertificate() {
    WriteFile(Transfer::kTrustedCertificates, TestCertificate().certificate);
}
