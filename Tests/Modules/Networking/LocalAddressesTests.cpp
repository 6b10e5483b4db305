#include "Modules/Networking/LocalAddresses.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <string>
#include <vector>

namespace
{
// The stand-in interface list, built from (address, up) pairs.
struct FakeInterfaces
{
    std::vector<ifaddrs> entries;
    std::vector<sockaddr_in> addresses;
    std::vector<std::string> names;
};
FakeInterfaces* s_Interfaces = nullptr;

int FakeGet(ifaddrs** list)
{
    *list = s_Interfaces->entries.empty() ? nullptr : &s_Interfaces->entries[0];
    return 0;
}
void FakeFree(ifaddrs*) { }
const InterfaceListCalls kFakeInterfaceCalls = { FakeGet, FakeFree };

class LocalAddressesTest : public testing::Test
{
protected:
    void Use(const std::vector<std::pair<const char*, bool>>& interfaces)
    {
        m_Interfaces = FakeInterfaces();
        m_Interfaces.entries.resize(interfaces.size());
        m_Interfaces.addresses.resize(interfaces.size());
        for (size_t index = 0; index < interfaces.size(); ++index)
        {
            m_Interfaces.names.push_back("if" + std::to_string(index));
            sockaddr_in& address = m_Interfaces.addresses[index];
            address = sockaddr_in();
            address.sin_family = AF_INET;
            inet_pton(AF_INET, interfaces[index].first, &address.sin_addr);
        }
        for (size_t index = 0; index < interfaces.size(); ++index)
        {
            ifaddrs& entry = m_Interfaces.entries[index];
            entry = ifaddrs();
            entry.ifa_name = const_cast<char*>(m_Interfaces.names[index].c_str());
            entry.ifa_flags = interfaces[index].second ? IFF_UP : 0;
            entry.ifa_addr = reinterpret_cast<sockaddr*>(&m_Interfaces.addresses[index]);
            entry.ifa_next = index + 1 < interfaces.size() ? &m_Interfaces.entries[index + 1] : nullptr;
        }
        s_Interfaces = &m_Interfaces;
        SetInterfaceListCalls(&kFakeInterfaceCalls);
    }
    void TearDown() override
    {
        SetInterfaceListCalls(nullptr);
        SetLocalIPProbeAddress("");
        s_Interfaces = nullptr;
    }

    FakeInterfaces m_Interfaces;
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
