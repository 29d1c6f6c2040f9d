#pragma once

#include <curl/curl.h>

namespace vintalo {

// A new easy handle, with libcurl's global set-up done once before the first; throws
// HttpError when there is none to be had.
CURL* newEasyHandle();

// A new multi handle; throws HttpError when there is none to be had.
CURLM* newMultiHandle();

}  // namespace vintalo
