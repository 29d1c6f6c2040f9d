#include "http/server_key.h"

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <ostream>
#include <string_view>

#include "http/curl_handles.h"
#include "http/http_error.h"
#include "http/http_url.h"
#include "http/tls_policy.h"

namespace vintalo {

namespace {

// libcurl's certificate field that holds the PEM text.
constexpr std::string_view kPemField = "Cert:";

// The longest wait for the network between two calls of the wait hook.
constexpr int kWaitPassMs = 50;

// libcurl's text for a failed handshake, or a plain one when the server speaks no TLS at
// all: OpenSSL's own words for that ("wrong version number", "packet length too long")
// say nothing to a user who gave an http port.
std::string tlsFailureText(CURLcode result, const char* errorText) {
    const std::string text = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
    if (result == CURLE_SSL_CONNECT_ERROR &&
        (text.find("wrong version number") != std::string::npos ||
         text.find("packet length too long") != std::string::npos ||
         text.find("http request") != std::string::npos)) {
        return "No TLS on this port: the server answered, but not with a TLS handshake (is it "
               "an http port?)";
    }
    return text;
}

std::string hostOf(const std::string& url) {
    const std::size_t start = url.find("://") + 3;
    const std::size_t end = url.find_first_of("/?#", start);
    return url.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace

CertificateFacts readServerCertificate(const std::string& url, long timeoutMs,
                                       const std::function<void()>& whileWaiting) {
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(newEasyHandle(),
                                                                     &curl_easy_cleanup);
    const std::unique_ptr<CURLM, decltype(&curl_multi_cleanup)> multi(newMultiHandle(),
                                                                      &curl_multi_cleanup);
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

    // Driven here, not inside libcurl, so that the caller's wait hook runs meanwhile: a
    // window stays alive, and a stop request ends the wait (the hook throws).
    struct Attached {
        CURLM* multi;
        CURL* easy;
        ~Attached() { curl_multi_remove_handle(multi, easy); }
    };
    const CURLMcode added = curl_multi_add_handle(multi.get(), easy);
    if (added != CURLM_OK) {
        throw HttpError(curl_multi_strerror(added));
    }
    const Attached attached{multi.get(), easy};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    CURLcode result = CURLE_OPERATION_TIMEDOUT;
    for (int running = 1;;) {
        const CURLMcode performed = curl_multi_perform(multi.get(), &running);
        if (performed != CURLM_OK) {
            throw HttpError(curl_multi_strerror(performed));
        }
        if (running == 0) {
            int left = 0;
            while (const CURLMsg* message = curl_multi_info_read(multi.get(), &left)) {
                if (message->msg == CURLMSG_DONE) {
                    result = message->data.result;
                }
            }
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            throw HttpError("No certificate within " + std::to_string(timeoutMs) + " ms");
        }
        if (whileWaiting) {
            whileWaiting();
        }
        curl_multi_poll(multi.get(), nullptr, 0, kWaitPassMs, nullptr);
    }
    if (result != CURLE_OK) {
        throw HttpError(tlsFailureText(result, errorText));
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

std::string untrustedServerText(const std::string& url, const std::string& reason, long timeoutMs,
                                const std::function<void()>& whileWaiting) {
    std::string text = "Certificate of " + hostOf(url) + " not trusted: " + reason;
    try {
        const CertificateFacts facts =
            readServerCertificate(url, std::min(timeoutMs, kCertificateReadMs), whileWaiting);
        text += "; if it is the router's own (subject " + facts.subject + ", valid from " +
                facts.validFrom + " to " + facts.validUntil + "), the script line \"httppin " +
                facts.pin + "\" accepts it";
    } catch (const HttpError& e) {
        // Only its own failures: what the wait hook throws (a stop) goes on to the caller.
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
