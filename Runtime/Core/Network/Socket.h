#pragma once

#include <cstddef>
#include <cstdint>

struct sockaddr;

// A descriptor with the engine's error reporting: failures are logged with the system's text and
// reported by return values; a would-block condition is never logged.
class Socket
{
public:
    // The no-signal flag: a write to a closed peer answers an error instead of raising a signal.
    static const int kNoSignalFlag = 0x4000;

    explicit Socket(int descriptor);
    Socket(int family, int type, int protocol);
    virtual ~Socket();

    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;

    static void Close(int descriptor);
    int GetDescriptor() const { return m_Descriptor; }
    bool IsOpen() const { return m_IsOpen; }

    bool SetBlocking(bool blocking);
    bool SetSocketOption(int level, int option, const void* value, size_t length);
    bool SetSocketOption(int level, int option, bool value);
    bool SetReuseAddress(bool reuse);
    bool SetIgnoreSIGPIPE(bool ignore);

    static int GetError();
    static void SetError(int code);
    static bool InterruptedError();
    static bool WouldBlockError();
    // True when the result is a failure; logs "Socket: %s, error: %s(%d)" when a message is given.
    static bool CheckError(long result, const char* message = nullptr, int allowedError = 0, int identifier = 0);

    bool WaitForAvailableRecvData(int milliseconds);
    bool WaitForAvailableSendBuffer(int milliseconds);

    // recvfrom/sendto with the socket's flags plus the caller's; a plain send without an address.
    long Recv(void* buffer, size_t size, int flags, sockaddr* address, uint32_t* addressLength);
    long Send(const void* data, size_t length, int flags, const sockaddr* address, uint32_t addressLength);

    // Connects a TCP socket within timeoutMs; the descriptor, or -1 (logged unless silent).
    static int Connect(const sockaddr* address, uint32_t length, int timeoutMs, bool silent);
    static int Connect(const char* ip, uint16_t port, int timeoutMs, bool silent);

protected:
    bool WaitForDescriptor(int milliseconds, bool forWriting);

    int m_Descriptor;
    int m_Flags;
    bool m_IsOpen;
};
