#include "Runtime/Core/Network/Socket.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Network/UdpSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <unistd.h>

Socket::Socket(int descriptor)
    : m_Descriptor(descriptor)
    , m_Flags(kNoSignalFlag)
    , m_IsOpen(descriptor != -1)
{
}

Socket::Socket(int family, int type, int protocol)
    : m_Descriptor(-1)
    , m_Flags(kNoSignalFlag)
    , m_IsOpen(false)
{
    m_Descriptor = socket(family, type, protocol);
    if (m_Descriptor < 0)
    {
        CheckError(-1, "unable to create socket");
        m_Descriptor = -1;
        return;
    }
    m_IsOpen = true;
}

Socket::~Socket()
{
    Close(m_Descriptor);
}

void Socket::Close(int descriptor)
{
    if (descriptor >= 0)
        close(descriptor);
}

bool Socket::SetBlocking(bool blocking)
{
    const int flags = blocking ? 0 : O_NONBLOCK;
    return !CheckError(fcntl(m_Descriptor, F_SETFL, flags), "failed to set blocking mode");
}

bool Socket::SetSocketOption(int level, int option, const void* value, size_t length)
{
    return setsockopt(m_Descriptor, level, option, value, static_cast<socklen_t>(length)) == 0;
}

bool Socket::SetSocketOption(int level, int option, bool value)
{
    const int flag = value ? 1 : 0;
    return SetSocketOption(level, option, &flag, sizeof(flag));
}

bool Socket::SetReuseAddress(bool reuse)
{
    const bool done = SetSocketOption(SOL_SOCKET, SO_REUSEADDR, reuse);
    if (!done)
        CheckError(-1, "set reusable addr failed");
    return done;
}

bool Socket::SetIgnoreSIGPIPE(bool ignore)
{
    // Sends carry the no-signal flag instead of a socket option on this platform.
    if (ignore)
        m_Flags |= kNoSignalFlag;
    else
        m_Flags &= ~kNoSignalFlag;
    return true;
}

int Socket::GetError()
{
    return errno;
}

void Socket::SetError(int code)
{
    errno = code;
}

bool Socket::InterruptedError()
{
    return errno == EINTR;
}

bool Socket::WouldBlockError()
{
    return errno == EINPROGRESS || errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
}

bool Socket::CheckError(long result, const char* message, int allowedError, int identifier)
{
    if (result >= 0)
    {
        errno = 0;
        return false;
    }
    const int code = errno;
    if (code == allowedError)
        return false;
    if (message != nullptr)
    {
        char text[512];
        snprintf(text, sizeof(text), "Socket: %s, error: %s(%d)", message, GetSocketErrorMsg(code), code);
        DebugStringToFile(text, 0, __FILE__, __LINE__, kLogModeError, 0, identifier);
    }
    return true;
}

bool Socket::WaitForDescriptor(int milliseconds, bool forWriting)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    int left = milliseconds;
    for (;;)
    {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(m_Descriptor, &set);
        timeval timeout;
        timeout.tv_sec = left / 1000;
        timeout.tv_usec = (left % 1000) * 1000;
        const int ready
            = select(m_Descriptor + 1, forWriting ? nullptr : &set, forWriting ? &set : nullptr, nullptr, &timeout);
        if (ready >= 0 || !InterruptedError())
            return ready == 1;
        // An interrupted wait goes on for the time left.
        const long remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (remaining <= 0)
            return false;
        left = static_cast<int>(remaining);
    }
}

bool Socket::WaitForAvailableRecvData(int milliseconds)
{
    return WaitForDescriptor(milliseconds, false);
}

bool Socket::WaitForAvailableSendBuffer(int milliseconds)
{
    return WaitForDescriptor(milliseconds, true);
}

long Socket::Recv(void* buffer, size_t size, int flags, sockaddr* address, uint32_t* addressLength)
{
    socklen_t length = addressLength != nullptr ? *addressLength : 0;
    const long result = recvfrom(m_Descriptor, buffer, size, m_Flags | flags, address, address ? &length : nullptr);
    if (addressLength != nullptr)
        *addressLength = length;
    CheckError(result);
    return result;
}

long Socket::Send(const void* data, size_t length, int flags, const sockaddr* address, uint32_t addressLength)
{
    const long result = address != nullptr ? sendto(m_Descriptor, data, length, m_Flags | flags, address, addressLength)
                                           : send(m_Descriptor, data, length, m_Flags | flags);
    CheckError(result);
    return result;
}

namespace
{
// Waits for a non-blocking connect to finish: true once connected.
bool PollAsyncConnection(int descriptor, int timeoutMs)
{
    fd_set set;
    FD_ZERO(&set);
    FD_SET(descriptor, &set);
    timeval timeout;
    timeout.tv_sec = timeoutMs / 1000;
    timeout.tv_usec = timeoutMs == 0 ? 10 : (timeoutMs % 1000) * 1000;
    const int ready = select(descriptor + 1, nullptr, &set, nullptr, &timeout);
    if (ready != 1)
    {
        errno = EINPROGRESS;
        return false;
    }
    int error = 0;
    socklen_t length = sizeof(error);
    if (getsockopt(descriptor, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
    {
        errno = error != 0 ? error : errno;
        return false;
    }
    return true;
}
} // namespace

int Socket::Connect(const sockaddr* address, uint32_t length, int timeoutMs, bool silent)
{
    const int descriptor = socket(address->sa_family, SOCK_STREAM, IPPROTO_TCP);
    if (descriptor < 0)
    {
        CheckError(-1, silent ? nullptr : "failed to create socket");
        return -1;
    }
    if (fcntl(descriptor, F_SETFL, O_NONBLOCK) != 0)
    {
        CheckError(-1, silent ? nullptr : "unable to set blocking mode");
        close(descriptor);
        return -1;
    }
    bool connected = connect(descriptor, address, length) == 0;
    if (!connected && errno == EINPROGRESS)
        connected = PollAsyncConnection(descriptor, timeoutMs);
    const uint32_t identifier = ComputeIdentifier(address);
    if (!connected)
    {
        CheckError(-1, silent ? nullptr : "connect failed", 0, static_cast<int>(identifier));
        close(descriptor);
        return -1;
    }
    return descriptor;
}

int Socket::Connect(const char* ip, uint16_t port, int timeoutMs, bool silent)
{
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    if (ip == nullptr || inet_pton(AF_INET, ip, &address.sin_addr) != 1)
        return -1;
    return Connect(reinterpret_cast<const sockaddr*>(&address), sizeof(address), timeoutMs, silent);
}
