#pragma once

#include "Modules/Networking/WWWCurl.h"
#include "Modules/Networking/WWWCurlSettings.h"
#include "Runtime/Core/Threads/Thread.h"

#include "Tests/Helpers/HangLimit.h"
#include "Tests/Helpers/LoopbackServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

// Requests through libcurl to a loopback server of the test's own; the factory that was installed
// before comes back at the end.
class WWWCurlTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_PreviousFactory = InstallWWWCurlTransfer();
        ASSERT_TRUE(m_Server.Start());
    }
    void TearDown() override
    {
        m_Server.Stop();
        SetWWWTransferFactory(m_PreviousFactory);
        SetWWWCABundlePath("");
    }

public:
    // Shared with the other web fixtures.
    static WWW* Fetch(const std::string& url, const WWWHeaders& headers = WWWHeaders(), const char* postData = nullptr,
        int postLength = -1)
    {
        return WWW::Create(url.c_str(), postData, postLength, headers, true, false, Hash128(), 0);
    }

    // Polls as the main thread would; false when the request was not done in time.
    static bool WaitUntil(WWW& request, bool (*condition)(WWW&), double seconds = kHangLimitSeconds)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition(request))
        {
            if (std::chrono::steady_clock::now() > until)
                return false;
            Thread::Sleep(0.005);
        }
        return true;
    }
    static bool IsDone(WWW& request) { return request.IsDone(); }
    static bool HasHeaders(WWW& request)
    {
        return request.GetResponseHeaders().find("\r\n\r\n\r\n") != std::string::npos;
    }

    static std::string Bytes(WWW& request)
    {
        const uint8_t* data = request.GetData();
        return data != nullptr ? std::string(reinterpret_cast<const char*>(data), request.GetSize()) : std::string();
    }

    static std::string PatternBody(size_t size)
    {
        std::string body(size, '\0');
        uint32_t state = 12345;
        for (char& byte : body)
        {
            state = state * 1103515245u + 12345u;
            byte = static_cast<char>(state >> 24);
        }
        return body;
    }

protected:
    LoopbackServer m_Server;
    WWWTransferFactory m_PreviousFactory = nullptr;
};
