// OpenSSL's libcrypto functions the program calls (hashes, HMAC, PBKDF2, reading
// certificates), forwarded to the library opened at the first one.

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <openssl/x509.h>

#include "lazy/lazy_library.h"

namespace {
constexpr vintalo::LazyLibrary crypto("libcrypto.so.3");
}

VINTALO_FORWARD(crypto, const EVP_MD*, EVP_md5, (void), ())
VINTALO_FORWARD(crypto, const EVP_MD*, EVP_sha1, (void), ())
VINTALO_FORWARD(crypto, const EVP_MD*, EVP_sha256, (void), ())
VINTALO_FORWARD(crypto, const EVP_MD*, EVP_sha512, (void), ())
VINTALO_FORWARD(crypto, int, EVP_Digest,
                (const void* data, size_t count, unsigned char* digest, unsigned int* size,
                 const EVP_MD* type, ENGINE* engine),
                (data, count, digest, size, type, engine))
VINTALO_FORWARD(crypto, unsigned char*, EVP_Q_mac,
                (OSSL_LIB_CTX * context, const char* name, const char* properties,
                 const char* subalgorithm, const OSSL_PARAM* parameters, const void* key,
                 size_t keyLength, const unsigned char* data, size_t dataLength, unsigned char* out,
                 size_t outSize, size_t* outLength),
                (context, name, properties, subalgorithm, parameters, key, keyLength, data,
                 dataLength, out, outSize, outLength))
VINTALO_FORWARD(crypto, unsigned char*, HMAC,
                (const EVP_MD* type, const void* key, int keyLength, const unsigned char* data,
                 size_t dataLength, unsigned char* digest, unsigned int* digestLength),
                (type, key, keyLength, data, dataLength, digest, digestLength))
VINTALO_FORWARD(crypto, unsigned char*, SHA256,
                (const unsigned char* data, size_t count, unsigned char* digest),
                (data, count, digest))
VINTALO_FORWARD(crypto, int, PKCS5_PBKDF2_HMAC,
                (const char* password, int passwordLength, const unsigned char* salt,
                 int saltLength, int iterations, const EVP_MD* type, int keyLength,
                 unsigned char* out),
                (password, passwordLength, salt, saltLength, iterations, type, keyLength, out))
VINTALO_FORWARD(crypto, int, EVP_EncodeBlock,
                (unsigned char* out, const unsigned char* in, int length), (out, in, length))
VINTALO_FORWARD(crypto, int, RAND_bytes, (unsigned char* out, int count), (out, count))
VINTALO_FORWARD(crypto, void, CRYPTO_free, (void* pointer, const char* file, int line),
                (pointer, file, line))

VINTALO_FORWARD(crypto, const BIO_METHOD*, BIO_s_mem, (void), ())
VINTALO_FORWARD(crypto, BIO*, BIO_new, (const BIO_METHOD* type), (type))
VINTALO_FORWARD(crypto, BIO*, BIO_new_mem_buf, (const void* data, int length), (data, length))
VINTALO_FORWARD(crypto, long, BIO_ctrl, (BIO * bio, int command, long number, void* argument),
                (bio, command, number, argument))
VINTALO_FORWARD(crypto, void, BIO_free_all, (BIO * bio), (bio))
VINTALO_FORWARD(crypto, X509*, PEM_read_bio_X509,
                (BIO * bio, X509** into, pem_password_cb* ask, void* askData),
                (bio, into, ask, askData))
VINTALO_FORWARD(crypto, void, X509_free, (X509 * certificate), (certificate))
VINTALO_FORWARD(crypto, X509_NAME*, X509_get_subject_name, (const X509* certificate), (certificate))
VINTALO_FORWARD(crypto, X509_NAME*, X509_get_issuer_name, (const X509* certificate), (certificate))
VINTALO_FORWARD(crypto, int, X509_NAME_print_ex,
                (BIO * out, const X509_NAME* name, int indent, unsigned long flags),
                (out, name, indent, flags))
VINTALO_FORWARD(crypto, const ASN1_TIME*, X509_get0_notBefore, (const X509* certificate),
                (certificate))
VINTALO_FORWARD(crypto, const ASN1_TIME*, X509_get0_notAfter, (const X509* certificate),
                (certificate))
VINTALO_FORWARD(crypto, int, ASN1_TIME_to_tm, (const ASN1_TIME* time, struct tm* into),
                (time, into))
VINTALO_FORWARD(crypto, X509_PUBKEY*, X509_get_X509_PUBKEY, (const X509* certificate),
                (certificate))
VINTALO_FORWARD(crypto, int, i2d_X509_PUBKEY, (const X509_PUBKEY* key, unsigned char** out),
                (key, out))
