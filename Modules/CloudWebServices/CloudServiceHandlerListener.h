#pragma once

#include <string>

namespace VeltoEngine
{
namespace CloudWebService
{
// What a service's owner hears of its files: a download from the server finished, and an
// asynchronous restore finished. The player installs none; an embedding host may.
class ICloudServiceHandlerListener
{
public:
    virtual void OnServerFileDownloaded(
        const std::string& fileName, const std::string& etag, bool modified, unsigned int status)
        = 0;
    virtual void OnFileRestored(const std::string& fileName, const std::string& text, bool success) = 0;
    virtual ~ICloudServiceHandlerListener() { }
};
} // namespace CloudWebService
} // namespace VeltoEngine
