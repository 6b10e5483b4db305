#include "Modules/Networking/WWWCurlSettings.h"

#include <mutex>

namespace
{
const char* const kDefaultCABundlePath = "/etc/ssl/certs/ca-certificates.crt";
const char* const kDefaultUserAgent = "VeltoPlayer/5.3.4z4";

// Read by every transfer's thread as it starts.
std::mutex s_WWWSettingsLock;

std::string& CABundlePath()
{
    static std::string s_Path = kDefaultCABundlePath;
    return s_Path;
}

std::string& UserAgent()
{
    static std::string s_UserAgent = kDefaultUserAgent;
    return s_UserAgent;
}
} // namespace

std::string GetWWWCABundlePath()
{
    std::lock_guard<std::mutex> lock(s_WWWSettingsLock);
    return CABundlePath();
}

void SetWWWCABundlePath(const std::string& path)
{
    std::lock_guard<std::mutex> lock(s_WWWSettingsLock);
    CABundlePath() = path.empty() ? std::string(kDefaultCABundlePath) : path;
}

std::string GetWWWUserAgent()
{
    std::lock_guard<std::mutex> lock(s_WWWSettingsLock);
    return UserAgent();
}

void SetWWWUserAgent(const std::string& userAgent)
{
    std::lock_guard<std::mutex> lock(s_WWWSettingsLock);
    UserAgent() = userAgent.empty() ? std::string(kDefaultUserAgent) : userAgent;
}
