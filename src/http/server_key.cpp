#include "http/server_key.h"

#include <curl/curl.h>

#include <exception>
#include <memory>
#include <ostream>
#include <string_view>

#include "http/http_error.h"
#include "http/http_url.h"
#include "http/tls_policy.h"

namespace vintalo {

namespace {

// libcurl's certificate field that holds the PEM text.
constexpr std::string_view kPemField = "Cert:";

std::string hostOf(const std::string& url) {
    const std::size_t start = url.find("://") + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

CertificateFacts readServerCertificate(const std::string& url, long timeoutMs) {
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(
        initialised == CURLE_OK ? curl_easy_init() : nullptr, &curl_easy_cleanup);
    if (!handle) {
        throw HttpError("Cannot start the HTTP library");
    }
    CURL* const easy = handle.get();
    char errorText[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(easy, CURLOPT_PROXY, "");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The handshake and no more; the certificate is only looked at, never trusted.
    curl_easy_setopt(easy, CURLOPT_CONNECT_ONLY, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 0L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 0L);
    curl_easy_setopt(easy, CURLOPT_CERTINFO, 1L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);

    const CURLcode result = curl_easy_perform(easy);
    if (result != CURLE_OK) {
        throw HttpError(errorText[0] != '\0' ? errorText : curl_easy_strerror(result));
    }
    curl_certinfo* chain = nullptr;
    if (curl_easy_getinfo(easy, CURLINFO_CERTINFO, &chain) == CURLE_OK && chain != nullptr &&
        chain->num_of_certs > 0) {
        // The first is the server's own.
        for (const curl_slist* field = chain->certinfo[0]; field != nullptr; field = field->next) {
            const std::string_view text(field->data);
            if (text.substr(0, kPemField.size()) == kPemField) {
                return certificateFacts(text.substr(kPemField.size()));
            }
        }
    }
    throw HttpError("The server presented no certificate");
}

std::string untrustedServerText(const std::string& url, const std::string& reason, long timeoutMs) {
    std::string text = "Certificate of " + hostOf(url) + " not trusted: " + reason;
    try {
        const CertificateFacts facts = readServerCertificate(url, timeoutMs);
        text += "; if it is the router's own (subject " + facts.subject + ", valid from " +
                facts.validFrom + " to " + facts.validUntil + "), the script line \"httppin " +
                facts.pin + "\" accepts it";
    } catch (const std::exception& e) {
        text += std::string("; its key could not be read: ") + e.what();
    }
    return text;
}

int printServerKey(const std::string& url, std::ostream& out, std::ostream& err, long timeoutMs) {
    try {
        const HttpTarget target = resolveHttpUrl(url, "");
        if (!isSecureUrl(target.url)) {
            throw HttpError("Not an https URL: " + target.url);
        }
        const CertificateFacts facts = readServerCertificate(target.url, timeoutMs);
        out << "httppin " << facts.pin << "\n"
            << "subject: " << facts.subject << "\n"
            << "issuer: " << facts.issuer << "\n"
            << "valid: from " << facts.validFrom << " to " << facts.validUntil << "\n";
        return 0;
    } catch (const std::exception& e) {
        err << e.what() << "\n";
        return 1;
    }
}

}  // namespace vintalo
