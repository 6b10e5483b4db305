#include "Modules/CloudWebServices/RestHeaders.h"

#include <cctype>

namespace VeltoEngine
{
namespace CloudWebService
{
namespace
{
// The leading decimal digits, clamped; 0 without one.
uint32_t LeadingDecimal(const std::string& text)
{
    uint64_t value = 0;
    size_t index = 0;
    while (index < text.size() && (text[index] == ' ' || text[index] == '\t'))
        ++index;
    for (; index < text.size() && text[index] >= '0' && text[index] <= '9'; ++index)
    {
        value = value * 10 + static_cast<unsigned>(text[index] - '0');
        if (value > 0xFFFFFFFFull)
            return 0xFFFFFFFFu;
    }
    return static_cast<uint32_t>(value);
}

uint32_t StatusOfLine(const std::string& line)
{
    const size_t blank = line.find(' ');
    if (blank == std::string::npos)
        return 0;
    size_t start = blank;
    while (start < line.size() && line[start] == ' ')
        ++start;
    const size_t end = line.find(' ', start);
    return LeadingDecimal(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
}
} // namespace

bool ParseHTTPHeaderString(const std::string& text, WWWRestHeaderMap& headers, uint32_t& status, const char* errorText)
{
    status = 0;
    bool sawHeader = false;
    bool sawLine = false;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        sawLine = true;
        const bool statusLine = sawHeader ? line.compare(0, 5, "HTTP/") == 0 : line.compare(0, 4, "HTTP") == 0;
        if (statusLine)
        {
            // A later response (after a redirect) replaces the earlier one's status and headers.
            status = StatusOfLine(line);
            headers.clear();
            sawHeader = false;
            continue;
        }
        const size_t separator = line.find(": ");
        if (separator == std::string::npos)
            continue;
        std::string name = line.substr(0, separator);
        for (char& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        headers[name] = line.substr(separator + 2);
        sawHeader = true;
    }
    if (errorText != nullptr && errorText[0] != '\0')
        status = LeadingDecimal(errorText);
    else if (status == 0)
        status = 200;
    return sawLine;
}
} // namespace CloudWebService
} // namespace VeltoEngine
