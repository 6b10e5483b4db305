#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace VeltoEngine
{
namespace CloudWebService
{
// Request or response headers by name.
class WWWRestHeaderMap : public std::map<std::string, std::string>
{
public:
    // The value, null without one.
    const std::string* get(const std::string& name) const
    {
        const_iterator found = find(name);
        return found != end() ? &found->second : nullptr;
    }
};

// Reads a response's header text into upper-case names and their values, and its status. Each
// status line starts a response again, so after redirects the final response decides. An error
// text gives the status it starts with (0 for a transport error); without one a missing status is
// 200. False for text without a line.
bool ParseHTTPHeaderString(const std::string& text, WWWRestHeaderMap& headers, uint32_t& status, const char* errorText);
} // namespace CloudWebService
} // namespace VeltoEngine
