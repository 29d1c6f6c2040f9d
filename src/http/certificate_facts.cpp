#include "http/certificate_facts.h"

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include <ctime>
#include <memory>

#include "http/http_error.h"

namespace vintalo {

namespace {

template <typename T, void (*Free)(T*)>
struct Freer {
    void operator()(T* p) const { Free(p); }
};
using BioHandle = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using X509Handle = std::unique_ptr<X509, Freer<X509, X509_free>>;

void freeBytes(unsigned char* bytes) {
    OPENSSL_free(bytes);
}
using Bytes = std::unique_ptr<unsigned char, Freer<unsigned char, freeBytes>>;

std::string publicKeyPin(X509* certificate) {
    unsigned char* der = nullptr;
    const int length = i2d_X509_PUBKEY(X509_get_X509_PUBKEY(certificate), &der);
    const Bytes owned(der);
    if (length <= 0) {
        throw HttpError("Cannot read the certificate's public key");
    }
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(der, static_cast<std::size_t>(length), digest);
    // Four characters for every three bytes, and the terminating zero.
    unsigned char text[4 * ((SHA256_DIGEST_LENGTH + 2) / 3) + 1];
    EVP_EncodeBlock(text, digest, SHA256_DIGEST_LENGTH);
    return "sha256//" + std::string(reinterpret_cast<const char*>(text));
}

std::string nameText(const X509_NAME* name) {
    const BioHandle out(BIO_new(BIO_s_mem()));
    // One line, "CN = x, O = y", with control bytes and bytes above 127 escaped: the text
    // comes from an untrusted peer and goes into messages and logs.
    if (!out || X509_NAME_print_ex(out.get(), name, 0, XN_FLAG_ONELINE) < 0) {
        return {};
    }
    char* data = nullptr;
    const long size = BIO_get_mem_data(out.get(), &data);
    return std::string(data, static_cast<std::size_t>(size));
}

std::string timeText(const ASN1_TIME* time) {
    std::tm parts{};
    if (time == nullptr || ASN1_TIME_to_tm(time, &parts) != 1) {
        return "?";
    }
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

}  // namespace

CertificateFacts certificateFacts(std::string_view pem) {
    const BioHandle in(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    const X509Handle certificate(in ? PEM_read_bio_X509(in.get(), nullptr, nullptr, nullptr)
                                    : nullptr);
    if (!certificate) {
        throw HttpError("Cannot read the server's certificate");
    }
    CertificateFacts facts;
    facts.pin = publicKeyPin(certificate.get());
    facts.subject = nameText(X509_get_subject_name(certificate.get()));
    facts.issuer = nameText(X509_get_issuer_name(certificate.get()));
    facts.validFrom = timeText(X509_get0_notBefore(certificate.get()));
    facts.validUntil = timeText(X509_get0_notAfter(certificate.get()));
    return facts;
}

}  // namespace vintalo
