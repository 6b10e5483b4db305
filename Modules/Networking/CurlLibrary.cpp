#include "Modules/Networking/CurlLibrary.h"

#include <dlfcn.h>
#include <mutex>
#include <string>

namespace
{
const char* const kCurlSoname = "libcurl.so.4";

std::once_flag s_Opened;
CurlLibrary s_Library;
bool s_Loaded = false;
std::string s_Error;

template<class Function>
bool Bind(void* handle, const char* name, Function& function)
{
    function = reinterpret_cast<Function>(dlsym(handle, name));
    if (function != nullptr)
        return true;
    s_Error = std::string(kCurlSoname) + " lacks " + name;
    return false;
}

void Open()
{
    // Never closed: transfers may still be ending on their threads when the player shuts down.
    void* handle = dlopen(kCurlSoname, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr)
    {
        const char* reason = dlerror();
        s_Error = std::string("Could not open ") + kCurlSoname + ": " + (reason != nullptr ? reason : "unknown error");
        return;
    }
    decltype(&curl_global_init) globalInit = nullptr;
    if (!Bind(handle, "curl_global_init", globalInit) || !Bind(handle, "curl_easy_init", s_Library.easyInit)
        || !Bind(handle, "curl_easy_setopt", s_Library.easySetopt)
        || !Bind(handle, "curl_easy_perform", s_Library.easyPerform)
        || !Bind(handle, "curl_easy_cleanup", s_Library.easyCleanup)
        || !Bind(handle, "curl_easy_strerror", s_Library.easyStrerror)
        || !Bind(handle, "curl_slist_append", s_Library.slistAppend)
        || !Bind(handle, "curl_slist_free_all", s_Library.slistFreeAll))
        return;
    const CURLcode initialised = globalInit(CURL_GLOBAL_DEFAULT);
    if (initialised != CURLE_OK)
    {
        s_Error = std::string("curl_global_init failed: ") + s_Library.easyStrerror(initialised);
        return;
    }
    s_Loaded = true;
}
} // namespace

const CurlLibrary* GetCurlLibrary(const char** error)
{
    std::call_once(s_Opened, &Open);
    if (error != nullptr)
        *error = s_Error.c_str();
    return s_Loaded ? &s_Library : nullptr;
}
