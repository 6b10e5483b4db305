#include "Modules/CloudWebServices/RestHeaders.h"

#include <gtest/gtest.h>

#include <string>

using namespace VeltoEngine::CloudWebService;

TEST(ParseHTTPHeaderString, TheFinalStatusLineOrTheErrorGivesTheStatus)
{
    struct Case
    {
        const char* text;
        const char* error;
        uint32_t status;
    };
    const Case cases[] = {
        { "HTTP/1.1 204 No Content\r\n", nullptr, 204 },
        { "HTTP/1.1 206 Partial Content\r\n", nullptr, 206 },
        { "Content-Type: text/plain\r\n", nullptr, 200 },
        { "", nullptr, 200 },
        { "HTTP/1.1 404 Not Found\r\n", "404 Not Found\r", 404 },
        { "", "Couldn't connect to server", 0 },
        // After a redirect the final response decides.
        { "HTTP/1.1 302 Found\r\nLocation: /final\r\n\r\nHTTP/1.1 200 OK\r\nETag: \"b\"\r\n", nullptr, 200 },
        { "HTTP/1.1 302 Found\r\nLocation: /x\r\n\r\nHTTP/1.1 500 Oops\r\n", nullptr, 500 },
        { "HTTP/1.1\r\n", nullptr, 200 },
        { "HTTP/1.1 99999999999999 Big\r\n", nullptr, 4294967295u },
    };
    for (const Case& row : cases)
    {
        WWWRestHeaderMap headers;
        uint32_t status = 7;
        ParseHTTPHeaderString(row.text, headers, status, row.error);
        EXPECT_EQ(row.status, status) << row.text;
    }
}

TEST(ParseHTTPHeaderString, NamesAreStoredInUpperCaseWithTheirValuesAndTheFinalResponsesHeadersWin)
{
    WWWRestHeaderMap headers;
    uint32_t status = 0;
    EXPECT_TRUE(
        ParseHTTPHeaderString("HTTP/1.1 302 Found\r\nETag: old\r\nLocation: /f\r\n\r\n"
                              "HTTP/1.1 200 OK\r\ncontent-type: application/json\r\nETag: \"v2\"\r\nno separator\r\n",
            headers, status, nullptr));
    EXPECT_EQ(200u, status);
    ASSERT_NE(nullptr, headers.get("CONTENT-TYPE"));
    EXPECT_EQ("application/json\r", *headers.get("CONTENT-TYPE"));
    EXPECT_EQ("\"v2\"\r", *headers.get("ETAG"));
    EXPECT_EQ(nullptr, headers.get("LOCATION"));
    EXPECT_EQ(nullptr, headers.get("content-type"));
    EXPECT_EQ(2u, headers.size());
    EXPECT_FALSE(ParseHTTPHeaderString("", headers, status, nullptr));
}
