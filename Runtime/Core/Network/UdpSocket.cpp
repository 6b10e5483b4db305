#include "Runtime/Core/Network/UdpSocket.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

UdpSocket::UdpSocket()
    : Socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)
    , m_Family(AF_INET)
{
}

UdpSocket::UdpSocket(int descriptor, int family)
    : Socket(descriptor)
    , m_Family(family)
{
    if (m_Descriptor != -1 && fcntl(m_Descriptor, F_SETFL, O_NONBLOCK) != 0)
    {
        DebugStringToFile("Error: cannot set socket in non block mode\n", 0, __FILE__, __LINE__, kLogModeError);
        m_IsOpen = false;
    }
}

bool UdpSocket::Send(const void* data, size_t length, const sockaddr* address, uint32_t addressLength)
{
    const long result = sendto(m_Descriptor, data, length, m_Flags, address, addressLength);
    if (result > 0)
        return true;
    if (result == 0 || !WouldBlockError())
        CheckError(result == 0 ? -1 : result, "Cannot send");
    return false;
}

long UdpSocket::Recv(void* buffer, size_t size, sockaddr* address, uint32_t* addressLength)
{
    socklen_t length = *addressLength;
    const long result = recvfrom(m_Descriptor, buffer, size, m_Flags, address, &length);
    *addressLength = length;
    if (result > 0)
        return result;
    if (result == 0 || !WouldBlockError())
        CheckError(-1, "Cannot receive");
    return 0;
}

bool UdpSocket::SetBroadcast()
{
    return SetSocketOption(SOL_SOCKET, SO_BROADCAST, true);
}

bool UdpSocket::Open(const char* ip, uint16_t port)
{
    if (m_Descriptor == -1)
    {
        DebugStringToFile("Socket doesn't exist", 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    if (ip != nullptr && inet_pton(AF_INET, ip, &address.sin_addr) != 1)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0, "Wrong ip address {%s}", ip);
        return false;
    }
    if (!SetBlocking(false))
    {
        DebugStringToFile("Cannot switch socket to unblock mode", 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    m_IsOpen = bind(m_Descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
    return m_IsOpen;
}

int CreateUdpSocket(const char* host, uint16_t port, int* family)
{
    char portText[8];
    snprintf(portText, sizeof(portText), "%hu", port);
    addrinfo hints = {};
    hints.ai_flags = AI_PASSIVE;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_family = AF_UNSPEC;
    addrinfo* results = nullptr;
    const int status = getaddrinfo(host, portText, &hints, &results);
    if (status != 0)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0, "getaddrinfo: %s\n", gai_strerror(status));
        return -1;
    }
    for (addrinfo* result = results; result != nullptr; result = result->ai_next)
    {
        const int descriptor = socket(result->ai_family, result->ai_socktype, result->ai_protocol);
        if (descriptor < 0)
            continue;
        if (result->ai_family == AF_INET6)
        {
            // Dual stack: an IPv6 socket takes IPv4 peers too.
            const int off = 0;
            if (setsockopt(descriptor, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof(off)) != 0)
            {
                DebugStringToFile("Cannot switch socket in dual mode", 0, __FILE__, __LINE__, kLogModeError);
                close(descriptor);
                continue;
            }
        }
        if (bind(descriptor, result->ai_addr, result->ai_addrlen) != 0)
        {
            DebugStringToFile("Socket: bind failed, error: Only one usage of each socket address "
                              "(protocol/network address/port) is normally permitted.",
                0, __FILE__, __LINE__, kLogModeError);
            close(descriptor);
            freeaddrinfo(results);
            return -1;
        }
        if (family != nullptr)
            *family = result->ai_family;
        freeaddrinfo(results);
        return descriptor;
    }
    freeaddrinfo(results);
    DebugStringToFile("Error: cannot bind socket\n", 0, __FILE__, __LINE__, kLogModeError);
    return -1;
}

namespace
{
bool ResolveNumeric(const char* host, const char* portText, int family, addrinfo** result)
{
    addrinfo hints = {};
    hints.ai_flags = AI_NUMERICHOST | AI_NUMERICSERV;
    hints.ai_socktype = SOCK_DGRAM;
    hints.ai_family = family;
    return getaddrinfo(host, portText, &hints, result) == 0;
}
} // namespace

int PrepareUDPAddress(const char* host, uint16_t port, sockaddr* address, size_t capacity, int family)
{
    if (host == nullptr)
        return -1;
    char portText[8];
    snprintf(portText, sizeof(portText), "%hu", port);
    addrinfo* result = nullptr;
    bool resolved = false;
    if (family == AF_INET)
        resolved = ResolveNumeric(host, portText, AF_INET, &result);
    else if (family == AF_INET6)
    {
        resolved = ResolveNumeric(host, portText, AF_INET6, &result);
        if (!resolved)
        {
            char mapped[300];
            snprintf(mapped, sizeof(mapped), "::FFFF:%s", host);
            resolved = ResolveNumeric(mapped, portText, AF_INET6, &result);
        }
    }
    else
    {
        DebugStringToFileFormatted(
            kLogModeError, __FILE__, __LINE__, 0, "invalid address {%s} or port {%d}\n", host, static_cast<int>(port));
        return -1;
    }
    if (!resolved || result->ai_addrlen > capacity)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0, "getaddrinfo: %s\n", "address not numeric");
        if (result != nullptr)
            freeaddrinfo(result);
        return -1;
    }
    memset(address, 0, capacity);
    memcpy(address, result->ai_addr, result->ai_addrlen);
    const int length = static_cast<int>(result->ai_addrlen);
    freeaddrinfo(result);
    return length;
}

void ConvertAddressToString(const sockaddr* address, uint32_t length, char* text, size_t size)
{
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    const int status
        = getnameinfo(address, length, host, sizeof(host), service, sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV);
    if (status != 0)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0, "getnameinfo: %s\n", gai_strerror(status));
        snprintf(text, size, "xxxx:xx");
        return;
    }
    snprintf(text, size, "%s:%s", host, service);
}

int ExtractAddress(const sockaddr* address, uint32_t length, char* hostText, size_t size, int* port)
{
    char service[NI_MAXSERV];
    const int status
        = getnameinfo(address, length, hostText, size, service, sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV);
    if (status != 0)
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0, "getnameinfo: %s\n", gai_strerror(status));
        if (port != nullptr)
            *port = -1;
        return -1;
    }
    const int value = atoi(service);
    if (port != nullptr)
        *port = value;
    return value;
}

uint16_t GetSocketPort(int descriptor)
{
    sockaddr_storage address;
    socklen_t length = sizeof(address);
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return 0xFFFF;
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    return 0xFFFF;
}

int GetHostBroadcastAddresses(uint32_t*, int)
{
    // The TV offers no list of its interfaces' broadcast addresses.
    return -1;
}

const char* GetSocketErrorMsg(int code)
{
    return strerror(code);
}

uint32_t ComputeIdentifier(const sockaddr* address)
{
    if (address == nullptr || address->sa_family != AF_INET)
        return 0;
    const sockaddr_in* inet = reinterpret_cast<const sockaddr_in*>(address);
    uint32_t crc = CRCFeed(CRCBegin(), &inet->sin_addr.s_addr, 4);
    crc = CRCFeed(crc, &inet->sin_port, 2);
    return CRCDone(crc);
}
