// libcurl's functions the program calls, forwarded to the library opened at the first one.

// The header's type-checking wrappers are macros of the same names as the functions below.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>

#include "lazy/lazy_library.h"

namespace {
constexpr vintalo::LazyLibrary curl("libcurl.so.4");
}

VINTALO_FORWARD(curl, CURLcode, curl_global_init, (long flags), (flags))
VINTALO_FORWARD(curl, CURL*, curl_easy_init, (void), ())
VINTALO_FORWARD(curl, void, curl_easy_cleanup, (CURL * handle), (handle))
VINTALO_FORWARD(curl, CURLcode, curl_easy_perform, (CURL * handle), (handle))
VINTALO_FORWARD(curl, const char*, curl_easy_strerror, (CURLcode code), (code))
VINTALO_FORWARD(curl, CURLHcode, curl_easy_header,
                (CURL * handle, const char* name, size_t index, unsigned int origin, int request,
                 struct curl_header** header),
                (handle, name, index, origin, request, header))
VINTALO_FORWARD(curl, void, curl_free, (void* pointer), (pointer))
VINTALO_FORWARD(curl, CURLM*, curl_multi_init, (void), ())
VINTALO_FORWARD(curl, CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))
VINTALO_FORWARD(curl, CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* handle),
                (multi, handle))
VINTALO_FORWARD(curl, CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* handle),
                (multi, handle))
VINTALO_FORWARD(curl, CURLMcode, curl_multi_perform, (CURLM * multi, int* running),
                (multi, running))
VINTALO_FORWARD(curl, CURLMcode, curl_multi_poll,
                (CURLM * multi, struct curl_waitfd extra[], unsigned int extraCount, int timeoutMs,
                 int* ready),
                (multi, extra, extraCount, timeoutMs, ready))
VINTALO_FORWARD(curl, CURLMsg*, curl_multi_info_read, (CURLM * multi, int* left), (multi, left))
VINTALO_FORWARD(curl, const char*, curl_multi_strerror, (CURLMcode code), (code))
VINTALO_FORWARD(curl, CURLSH*, curl_share_init, (void), ())
VINTALO_FORWARD(curl, CURLSHcode, curl_share_cleanup, (CURLSH * share), (share))
VINTALO_FORWARD(curl, struct curl_slist*, curl_slist_append,
                (struct curl_slist * list, const char* text), (list, text))
VINTALO_FORWARD(curl, void, curl_slist_free_all, (struct curl_slist * list), (list))
VINTALO_FORWARD(curl, CURLU*, curl_url, (void), ())
VINTALO_FORWARD(curl, void, curl_url_cleanup, (CURLU * url), (url))
VINTALO_FORWARD(curl, CURLUcode, curl_url_get,
                (CURLU * url, CURLUPart part, char** text, unsigned int flags),
                (url, part, text, flags))
VINTALO_FORWARD(curl, CURLUcode, curl_url_set,
                (CURLU * url, CURLUPart part, const char* text, unsigned int flags),
                (url, part, text, flags))
VINTALO_FORWARD(curl, const char*, curl_url_strerror, (CURLUcode code), (code))

// The three functions that take one value of a type their option names are read here with
// that type and handed on as such.
//
// Their last named parameter is an enumeration, which the language lets va_start refuse
// (it undergoes promotion); the compilers' va_start finds the variable arguments by the
// parameter's place, not its type, and the header's signature cannot change.
#if defined(__clang__)
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    using Function = void (*)();
    static const auto real =
        reinterpret_cast<CURLcode (*)(CURL*, CURLoption, ...)>(curl.symbol("curl_easy_setopt"));
    va_list values;
    va_start(values, option);
    CURLcode result;
    // The option's number says the type of its value (CURLOPTTYPE_*).
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        result = real(handle, option, va_arg(values, long));
    } else if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        result = real(handle, option, va_arg(values, void*));
    } else if (option < CURLOPTTYPE_OFF_T) {
        result = real(handle, option, va_arg(values, Function));
    } else if (option < CURLOPTTYPE_BLOB) {
        result = real(handle, option, va_arg(values, curl_off_t));
    } else {
        result = real(handle, option, va_arg(values, void*));
    }
    va_end(values);
    return result;
}

extern "C" CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    static const auto real =
        reinterpret_cast<CURLcode (*)(CURL*, CURLINFO, ...)>(curl.symbol("curl_easy_getinfo"));
    // Every piece of information is written through a pointer.
    va_list values;
    va_start(values, info);
    void* target = va_arg(values, void*);
    va_end(values);
    return real(handle, info, target);
}

extern "C" CURLSHcode curl_share_setopt(CURLSH* share, CURLSHoption option, ...) {
    using Function = void (*)();
    static const auto real = reinterpret_cast<CURLSHcode (*)(CURLSH*, CURLSHoption, ...)>(
        curl.symbol("curl_share_setopt"));
    va_list values;
    va_start(values, option);
    CURLSHcode result;
    switch (option) {
        case CURLSHOPT_SHARE:
        case CURLSHOPT_UNSHARE:
            result = real(share, option, va_arg(values, int));
            break;
        case CURLSHOPT_LOCKFUNC:
        case CURLSHOPT_UNLOCKFUNC:
            result = real(share, option, va_arg(values, Function));
            break;
        default:
            result = real(share, option, va_arg(values, void*));
            break;
    }
    va_end(values);
    return result;
}
