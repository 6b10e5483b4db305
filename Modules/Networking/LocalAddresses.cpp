#include "Modules/Networking/LocalAddresses.h"

#include "Runtime/Core/Logging/LogAssert.h"

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{
const InterfaceListCalls kSystemInterfaceCalls = { getifaddrs, freeifaddrs };
std::atomic<const InterfaceListCalls*> s_InterfaceCalls { &kSystemInterfaceCalls };
std::string s_ProbeAddress;

struct PrivateRange
{
    uint32_t first;
    uint32_t last;
};

// Host order; the ends of each range are public, as they always were.
const PrivateRange kPrivateRanges[] = {
    { 0x0A000001, 0x0AFFFFFE },
    { 0xAC100001, 0xAC1FFFFE },
    { 0xC0A80001, 0xC0A8FFFE },
    { 0xA9FE0001, 0xA9FEFFFE },
    { 0x7F000001, 0x7F000001 },
};

std::string FirstLocalAddress()
{
    char addresses[kMaxLocalAddresses][kLocalAddressTextSize];
    if (GetIPs(addresses) > 0 && addresses[0][0] != 0)
        return addresses[0];
    return "0.0.0.0";
}
} // namespace

void SetInterfaceListCalls(const InterfaceListCalls* calls)
{
    s_InterfaceCalls.store(calls != nullptr ? calls : &kSystemInterfaceCalls);
}

std::string InAddrToIP(const sockaddr_in* address)
{
    char text[INET_ADDRSTRLEN];
    if (address == nullptr || inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)) == nullptr)
        return std::string();
    return text;
}

int GetIPs(char out[kMaxLocalAddresses][kLocalAddressTextSize])
{
    memset(out, 0, kMaxLocalAddresses * kLocalAddressTextSize);
    const InterfaceListCalls& calls = *s_InterfaceCalls.load();
    ifaddrs* list = nullptr;
    if (calls.get(&list) != 0)
    {
        DebugStringToFileFormatted(
            kLogModeError, __FILE__, __LINE__, 0, "Error getting interface addresses: %s", strerror(errno));
        return 0;
    }
    int count = 0;
    for (ifaddrs* entry = list; entry != nullptr && count < kMaxLocalAddresses; entry = entry->ifa_next)
    {
        if (entry->ifa_addr == nullptr || (entry->ifa_flags & IFF_UP) == 0 || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof(text))
            == nullptr)
        {
            DebugStringToFileFormatted(kLogModeLog, __FILE__, __LINE__, 0, "%s: inet_ntop failed!\n",
                entry->ifa_name != nullptr ? entry->ifa_name : "");
            continue;
        }
        if (strcmp(text, "127.0.0.1") == 0)
            continue;
        strncpy(out[count], text, kLocalAddressTextSize - 1);
        ++count;
    }
    if (list != nullptr)
        calls.free(list);
    return count;
}

bool CompareToPrivateRange(uint32_t address)
{
    const uint32_t host = ntohl(address);
    for (const PrivateRange& range : kPrivateRanges)
        if (host >= range.first && host <= range.last)
            return false;
    return true;
}

bool CheckForPublicAddress()
{
    char addresses[kMaxLocalAddresses][kLocalAddressTextSize];
    const int count = GetIPs(addresses);
    for (int index = 0; index < count; ++index)
    {
        in_addr address;
        if (inet_pton(AF_INET, addresses[index], &address) == 1 && CompareToPrivateRange(address.s_addr))
            return true;
    }
    return false;
}

void SetLocalIPProbeAddress(const std::string& address)
{
    s_ProbeAddress = address;
}

const std::string& GetLocalIPProbeAddress()
{
    return s_ProbeAddress;
}

std::string GetLocalIP()
{
    if (s_ProbeAddress.empty())
        return FirstLocalAddress();
    const int descriptor = socket(AF_INET, SOCK_DGRAM, 0);
    if (descriptor < 0)
    {
        DebugStringToFileFormatted(
            kLogModeError, __FILE__, __LINE__, 0, "GetLocalIP: Error setting socket: %s", strerror(errno));
        return "0.0.0.0";
    }
    sockaddr_in probe;
    memset(&probe, 0, sizeof(probe));
    probe.sin_family = AF_INET;
    probe.sin_port = htons(80);
    std::string result;
    if (inet_pton(AF_INET, s_ProbeAddress.c_str(), &probe.sin_addr) != 1
        || connect(descriptor, reinterpret_cast<const sockaddr*>(&probe), sizeof(probe)) != 0)
    {
        ErrorString("GetLocalIP: Error during connect");
        result = FirstLocalAddress();
    }
    else
    {
        sockaddr_in local;
        socklen_t length = sizeof(local);
        if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        {
            ErrorString("GetLocalIP: Error using getsockname");
            result = FirstLocalAddress();
        }
        else
            result = InAddrToIP(&local);
    }
    close(descriptor);
    return result;
}

std::string GetHostName()
{
    return GetLocalIP();
}
