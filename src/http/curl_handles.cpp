#include "http/curl_handles.h"

#include "http/http_error.h"

namespace vintalo {

CURL* newEasyHandle() {
    // Once for the process, before the first handle: libcurl's global set-up is not
    // thread-safe, and every handle of ours is made through here.
    static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
    CURL* easy = initialised == CURLE_OK ? curl_easy_init() : nullptr;
    if (easy == nullptr) {
        throw HttpError("Cannot start the HTTP library");
    }
    return easy;
}

CURLM* newMultiHandle() {
    CURLM* multi = curl_multi_init();
    if (multi == nullptr) {
        throw HttpError("Cannot start the HTTP library");
    }
    return multi;
}

}  // namespace vintalo
