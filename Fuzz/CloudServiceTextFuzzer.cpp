// Texts the online services read from servers: the first byte picks the reader (the analytics
// configuration, the stored values, a response's header text with or without an error text) and
// the rest is the text. Every input ends with false, values or a status, never a read past the
// text or a stack overflow on deep nesting.
#include "Fuzz/FuzzSupport.h"

#include "Modules/CloudWebServices/RestHeaders.h"
#include "Modules/VeltoAnalytics/AnalyticsConfig.h"
#include "Modules/VeltoAnalytics/AnalyticsValues.h"

#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInput input(data, size);
    const uint8_t reader = input.TakeByte();
    const std::string text(reinterpret_cast<const char*>(input.Rest()), input.RestSize());
    switch (reader % 4)
    {
    case 0:
    {
        VeltoEngine::Analytics::AnalyticsConfig config;
        if (config.Restore(text)
            && config.m_DispatchTimeouts.size() > VeltoEngine::Analytics::AnalyticsConfig::kMaxNumberOfDispatchTimeout)
            std::abort();
        break;
    }
    case 1:
    {
        VeltoEngine::Analytics::AnalyticsValues values;
        if (values.Restore(text))
        {
            // What was read writes and reads back the same.
            std::string written;
            values.ToJsonString(written);
            VeltoEngine::Analytics::AnalyticsValues again;
            std::string rewritten;
            if (!again.Restore(written))
                std::abort();
            again.ToJsonString(rewritten);
            if (rewritten != written)
                std::abort();
        }
        break;
    }
    default:
    {
        VeltoEngine::CloudWebService::WWWRestHeaderMap headers;
        uint32_t status = 0;
        const std::string error = reader % 4 == 3 ? text.substr(0, text.size() / 2) : std::string();
        VeltoEngine::CloudWebService::ParseHTTPHeaderString(
            text, headers, status, reader % 4 == 3 ? error.c_str() : nullptr);
        break;
    }
    }
    return 0;
}
