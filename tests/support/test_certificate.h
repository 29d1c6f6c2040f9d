/*
 * Builds throwaway P-256 keys and X.509 certificates in memory for tests. The constructor sets the
 * version, serial, validity window, subject and issuer. It adds extensions and signs, using the
 * authority's key or the certificate's own. pem() and pin() then export the certificate and its
 * key. An authority is read through raw pointers while it signs, so it must be alive for the whole
 * constructor of each certificate it signs. Serial numbers come from one counter that every
 * instance shares.
 */
#pragma once

// Keys and certificates made by a test: a self-signed one, and a test authority that
// signs others. All hold the loopback address and "localhost" as names.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/sha.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>
#include <string>

namespace vintalo::test {

class TestCertificate {
  public:
    // A certificate for `commonName` with a fresh P-256 key, signed by `authority` or,
    // without one, by itself. `isAuthority` makes it one that may sign others.
    explicit TestCertificate(const std::string& commonName,
                             const TestCertificate* authority = nullptr, bool isAuthority = false)
        : key_(EVP_EC_gen("P-256"), &EVP_PKEY_free), certificate_(X509_new(), &X509_free) {
        X509* const cert = certificate_.get();
        // Either allocation can come back null; nothing below checks again.
        if (!key_ || !cert) {
            throw std::runtime_error("test certificate: out of memory");
        }
        // Shared by every certificate made in the process: the first gets serial 1, the next 2,
        // and so on.
        static long serial = 1;
        // X.509 versions are counted from zero, so 2 means a version 3 certificate, the version
        // that can carry the extensions added below.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
        // The window runs from one hour before now (-3600 s) to one day after now (86400 s).
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 86400);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1,
                                   -1, 0);
        // With no authority, the signer is the certificate itself. Its issuer is then copied from
        // its own subject, which must already be set above.
        X509* const signer = authority != nullptr ? authority->certificate_.get() : cert;
        X509_set_issuer_name(cert, X509_get_subject_name(signer));
        X509_set_pubkey(cert, key_.get());
        X509V3_CTX context;
        // The extension context needs the issuer and the subject, so that extensions added through
        // it are built against the right pair.
        X509V3_set_ctx(&context, signer, cert, nullptr, nullptr, 0);
        // An authority gets CA constraints and signing usages but no names. Every other
        // certificate gets the loopback address and "localhost" as alternative names.
        if (isAuthority) {
            extend(cert, &context, NID_basic_constraints, "critical,CA:TRUE");
            extend(cert, &context, NID_key_usage, "critical,keyCertSign,cRLSign");
        } else {
            extend(cert, &context, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost");
        }
        // The signing key always belongs to the same party as `signer`, so the signature matches
        // the issuer name set above.
        EVP_PKEY* const signingKey = authority != nullptr ? authority->key_.get() : key_.get();
        if (X509_sign(cert, signingKey, EVP_sha256()) == 0) {
            throw std::runtime_error("test certificate: cannot sign");
        }
    }

    X509* certificate() const { return certificate_.get(); }
    EVP_PKEY* key() const { return key_.get(); }

    // Writes the PEM text into a memory BIO. The pointer from BIO_get_mem_data points into the
    // BIO's own buffer, so the text is copied into a string before the BIO is freed.
    std::string pem() const {
        const std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
        PEM_write_bio_X509(out.get(), certificate_.get());
        char* data = nullptr;
        const long size = BIO_get_mem_data(out.get(), &data);
        return std::string(data, static_cast<std::size_t>(size));
    }

    // The key's pin, made from the key itself rather than from the certificate.
    std::string pin() const {
        // i2d_PUBKEY allocates the DER encoding of the public key itself when given a null
        // pointer. The buffer is freed once it has been hashed.
        unsigned char* der = nullptr;
        const int length = i2d_PUBKEY(key_.get(), &der);
        unsigned char digest[SHA256_DIGEST_LENGTH];
        SHA256(der, static_cast<std::size_t>(length), digest);
        OPENSSL_free(der);
        // Base64 of the 32-byte digest is 44 characters. EVP_EncodeBlock adds a terminating NUL,
        // hence 45.
        unsigned char text[45];
        EVP_EncodeBlock(text, digest, sizeof digest);
        return "sha256//" + std::string(reinterpret_cast<const char*>(text));
    }

  private:
    // Builds an extension from its text form and appends it at the end of the list (-1). It is
    // freed here because the certificate keeps its own copy.
    static void extend(X509* cert, X509V3_CTX* context, int nid, const char* value) {
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, context, nid, value);
        X509_add_ext(cert, extension, -1);
        X509_EXTENSION_free(extension);
    }

    // key_ is declared before certificate_, so it is built first, which matches the order of the
    // initializer list.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key_;
    std::unique_ptr<X509, decltype(&X509_free)> certificate_;
};

}  // namespace vintalo::test
