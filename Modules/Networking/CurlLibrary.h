#pragma once

// libcurl is opened on the first web request rather than with the player: most games make none,
// and mapping the library with the dozens it depends on was a noticeable share of start-up.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

struct CurlLibrary
{
    decltype(&curl_easy_init) easyInit;
    decltype(&curl_easy_setopt) easySetopt;
    decltype(&curl_easy_perform) easyPerform;
    decltype(&curl_easy_cleanup) easyCleanup;
    decltype(&curl_easy_strerror) easyStrerror;
    decltype(&curl_slist_append) slistAppend;
    decltype(&curl_slist_free_all) slistFreeAll;
};

// The library, opened and globally initialised once; null when it cannot be opened, with the
// reason in `error` (the same reason on every call).
const CurlLibrary* GetCurlLibrary(const char** error = nullptr);
