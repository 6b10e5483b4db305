#pragma once

#include "Runtime/Core/Network/Socket.h"

#include <netinet/in.h>

// An IPv4 group socket. Nothing in the player creates one; it exists with the sockets it shares
// its code with.
class MulticastSocket : public Socket
{
public:
    MulticastSocket();

    bool Initialize(const char* group, uint16_t port, bool blocking);
    bool Join();
    bool Disband();
    bool SetTTL(uint8_t ttl);
    bool SetLoop(bool loop);
    bool SetBroadcast(bool broadcast);
    long Send(const void* data, size_t length);
    long Recv(void* buffer, size_t size);

private:
    sockaddr_in m_GroupAddress;
    bool m_Bound;
};

// A listening TCP socket.
class ServerSocket : public Socket
{
public:
    ServerSocket(int family, int type, int protocol);

    bool StartListening(const sockaddr* address, uint32_t length, bool blocking);
    bool StartListening(const char* ip, uint16_t port, bool blocking);
    bool StartListening(uint16_t port, bool blocking);
    int GetPort() const;
    bool IsListening() const { return m_IsListening; }
    // The accepted descriptor, or -1 (EAGAIN is not logged).
    int Accept(sockaddr* address, uint32_t* length);

private:
    bool m_IsListening;
};
