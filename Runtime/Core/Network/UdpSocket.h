#pragma once

#include "Runtime/Core/Network/Socket.h"

// The non-blocking datagram socket of every transport host and of the broadcast sender.
class UdpSocket : public Socket
{
public:
    // An IPv4 datagram socket.
    UdpSocket();
    // Adopts a descriptor (open when it is not -1) and switches it to non-blocking mode.
    explicit UdpSocket(int descriptor, int family);

    int GetFamily() const { return m_Family; }

    bool Send(const void* data, size_t length, const sockaddr* address, uint32_t addressLength);
    // Bytes read, 0 when nothing was read.
    long Recv(void* buffer, size_t size, sockaddr* address, uint32_t* addressLength);
    bool SetBroadcast();
    bool Open(const char* ip, uint16_t port);

private:
    int m_Family;
};

// Bound UDP socket for host (null = every local address) and port: the descriptor and its family,
// or -1.
int CreateUdpSocket(const char* host, uint16_t port, int* family);
// Numeric addresses only: the address length, or -1.
int PrepareUDPAddress(const char* host, uint16_t port, sockaddr* address, size_t capacity, int family);
// "host:port", or "xxxx:xx" when the address cannot be named. The text lives in the caller's buffer.
void ConvertAddressToString(const sockaddr* address, uint32_t length, char* text, size_t size);
// The port, -1 on failure; the numeric host into hostText.
int ExtractAddress(const sockaddr* address, uint32_t length, char* hostText, size_t size, int* port);
// The local port in host order, 0xFFFF on failure.
uint16_t GetSocketPort(int descriptor);
// Broadcast addresses of the local interfaces: the count, or -1 when the platform has no list.
int GetHostBroadcastAddresses(uint32_t* addresses, int capacity);
const char* GetSocketErrorMsg(int code);
// CRC-32 of the IPv4 address bytes and then the port bytes; 0 for none.
uint32_t ComputeIdentifier(const sockaddr* address);
