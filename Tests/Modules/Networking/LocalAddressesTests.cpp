#include "Modules/Networking/LocalAddresses.h"
#include "Tests/Modules/Networking/FakeInterfaceList.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <vector>

namespace
{
class LocalAddressesTest : public testing::Test
{
protected:
    void Use(const std::vector<std::pair<const char*, bool>>& interfaces) { m_Interfaces.Use(interfaces); }
    void TearDown() override { SetLocalIPProbeAddress(""); }

    FakeInterfaceList m_Interfaces;
};

uint32_t Address(const char* text)
{
    in_addr address;
    inet_pton(AF_INET, text, &address);
    return address.s_addr;
}
} // namespace

TEST(CompareToPrivateRangeTest, RangeEndsArePublicAndTheirInsidesPrivate)
{
    struct Case
    {
        const char* address;
        bool isPublic;
    };
    const Case cases[] = {
        { "10.0.0.0", true },
        { "10.0.0.1", false },
        { "10.255.255.254", false },
        { "10.255.255.255", true },
        { "172.16.0.1", false },
        { "172.31.255.254", false },
        { "172.32.0.1", true },
        { "192.168.1.5", false },
        { "169.254.3.4", false },
        { "127.0.0.1", false },
        { "127.0.0.2", true },
        { "8.8.8.8", true },
    };
    for (const Case& row : cases)
        EXPECT_EQ(CompareToPrivateRange(Address(row.address)), row.isPublic) << row.address;
}

TEST_F(LocalAddressesTest, OnlyUpInterfacesCountAndLoopbackIsLeftOut)
{
    Use({ { "127.0.0.1", true }, { "192.168.1.5", true }, { "10.0.0.7", true }, { "8.8.4.4", false } });
    char addresses[kMaxLocalAddresses][kLocalAddressTextSize];
    ASSERT_EQ(GetIPs(addresses), 2);
    EXPECT_STREQ(addresses[0], "192.168.1.5");
    EXPECT_STREQ(addresses[1], "10.0.0.7");
    EXPECT_STREQ(addresses[2], "");
    EXPECT_FALSE(CheckForPublicAddress());
    EXPECT_EQ(GetLocalIP(), "192.168.1.5");

    Use({ { "192.168.1.5", true }, { "10.0.0.7", true }, { "172.32.0.1", true } });
    EXPECT_TRUE(CheckForPublicAddress());

    Use({});
    EXPECT_FALSE(CheckForPublicAddress());
    EXPECT_EQ(GetLocalIP(), "0.0.0.0");
}

TEST_F(LocalAddressesTest, AtMostTenAddressesAreListed)
{
    std::vector<std::string> texts;
    for (int index = 0; index < 12; ++index)
        texts.push_back("192.168.0." + std::to_string(index + 1));
    std::vector<std::pair<const char*, bool>> interfaces;
    for (const std::string& text : texts)
        interfaces.push_back({ text.c_str(), true });
    Use(interfaces);
    char addresses[kMaxLocalAddresses][kLocalAddressTextSize];
    EXPECT_EQ(GetIPs(addresses), 10);
    EXPECT_STREQ(addresses[9], "192.168.0.10");
}

TEST_F(LocalAddressesTest, AProbeAddressGivesTheRouteToIt)
{
    Use({ { "192.168.1.5", true } });
    SetLocalIPProbeAddress("127.0.0.1");
    EXPECT_EQ(GetLocalIP(), "127.0.0.1");
}
