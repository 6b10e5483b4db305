#include "Runtime/Core/Network/MulticastSocket.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

MulticastSocket::MulticastSocket()
    : Socket(AF_INET, SOCK_DGRAM, IPPROTO_UDP)
    , m_GroupAddress()
    , m_Bound(false)
{
    SetReuseAddress(true);
}

bool MulticastSocket::Initialize(const char* group, uint16_t port, bool blocking)
{
    if (!SetBlocking(blocking))
        return false;
    m_GroupAddress = sockaddr_in();
    m_GroupAddress.sin_family = AF_INET;
    m_GroupAddress.sin_port = htons(port);
    return group != nullptr && inet_pton(AF_INET, group, &m_GroupAddress.sin_addr) == 1;
}

bool MulticastSocket::Join()
{
    if (!m_Bound)
    {
        sockaddr_in any = m_GroupAddress;
        any.sin_addr.s_addr = htonl(INADDR_ANY);
        if (CheckError(bind(m_Descriptor, reinterpret_cast<sockaddr*>(&any), sizeof(any)), "bind failed"))
            return false;
        m_Bound = true;
    }
    ip_mreq request = {};
    request.imr_multiaddr = m_GroupAddress.sin_addr;
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    return !CheckError(setsockopt(m_Descriptor, IPPROTO_IP, IP_ADD_MEMBERSHIP, &request, sizeof(request)),
        "unable to join multicast group");
}

bool MulticastSocket::Disband()
{
    ip_mreq request = {};
    request.imr_multiaddr = m_GroupAddress.sin_addr;
    request.imr_interface.s_addr = htonl(INADDR_ANY);
    return !CheckError(setsockopt(m_Descriptor, IPPROTO_IP, IP_DROP_MEMBERSHIP, &request, sizeof(request)),
        "unable to disband multicast group");
}

bool MulticastSocket::SetTTL(uint8_t ttl)
{
    return !CheckError(setsockopt(m_Descriptor, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof(ttl)), "failed to set TTL");
}

bool MulticastSocket::SetLoop(bool loop)
{
    const uint8_t value = loop ? 1 : 0;
    return !CheckError(
        setsockopt(m_Descriptor, IPPROTO_IP, IP_MULTICAST_LOOP, &value, sizeof(value)), "failed to set loop mode");
}

bool MulticastSocket::SetBroadcast(bool broadcast)
{
    const int value = broadcast ? 1 : 0;
    return !CheckError(
        setsockopt(m_Descriptor, SOL_SOCKET, SO_BROADCAST, &value, sizeof(value)), "failed to set broadcast mode");
}

long MulticastSocket::Send(const void* data, size_t length)
{
    return Socket::Send(data, length, 0, reinterpret_cast<const sockaddr*>(&m_GroupAddress), sizeof(m_GroupAddress));
}

long MulticastSocket::Recv(void* buffer, size_t size)
{
    return Socket::Recv(buffer, size, 0, nullptr, nullptr);
}

ServerSocket::ServerSocket(int family, int type, int protocol)
    : Socket(family, type, protocol)
    , m_IsListening(false)
{
    SetReuseAddress(true);
}

bool ServerSocket::StartListening(const sockaddr* address, uint32_t length, bool blocking)
{
    if (m_IsListening)
    {
        DebugStringToFile("already listening", 0, __FILE__, __LINE__, kLogModeError);
        return false;
    }
    if (!SetBlocking(blocking))
        return false;
    if (CheckError(bind(m_Descriptor, address, length), "bind failed"))
        return false;
    if (CheckError(listen(m_Descriptor, 5), "listen failed"))
        return false;
    m_IsListening = true;
    return true;
}

bool ServerSocket::StartListening(const char* ip, uint16_t port, bool blocking)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (ip == nullptr || inet_pton(AF_INET, ip, &address.sin_addr) != 1)
        return false;
    return StartListening(reinterpret_cast<sockaddr*>(&address), sizeof(address), blocking);
}

bool ServerSocket::StartListening(uint16_t port, bool blocking)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_ANY);
    return StartListening(reinterpret_cast<sockaddr*>(&address), sizeof(address), blocking);
}

int ServerSocket::GetPort() const
{
    sockaddr_in address = {};
    socklen_t length = sizeof(address);
    if (getsockname(m_Descriptor, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return -1;
    return ntohs(address.sin_port);
}

int ServerSocket::Accept(sockaddr* address, uint32_t* length)
{
    socklen_t size = length != nullptr ? *length : 0;
    const int descriptor = accept(m_Descriptor, address, length != nullptr ? &size : nullptr);
    if (length != nullptr)
        *length = size;
    if (descriptor < 0)
        CheckError(-1, "accept failed", EAGAIN);
    return descriptor;
}
