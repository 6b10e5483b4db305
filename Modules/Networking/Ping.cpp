#include "Modules/Networking/Ping.h"

#include "Platform/RakNet/GetTime.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace
{
int SystemOpen()
{
    return socket(AF_INET, SOCK_DGRAM, IPPROTO_ICMP);
}

bool SystemSetReceiveTimeout(int descriptor, int milliseconds)
{
    timeval timeout;
    timeout.tv_sec = milliseconds / 1000;
    timeout.tv_usec = (milliseconds % 1000) * 1000;
    return setsockopt(descriptor, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout)) == 0;
}

bool SystemConnect(int descriptor, const char* ip)
{
    sockaddr_in address;
    memset(&address, 0, sizeof(address));
    address.sin_family = AF_INET;
    if (inet_pton(AF_INET, ip, &address.sin_addr) != 1)
    {
        errno = EINVAL;
        return false;
    }
    return connect(descriptor, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
}

long SystemSend(int descriptor, const void* data, size_t length)
{
    return static_cast<long>(send(descriptor, data, length, 0));
}

long SystemReceive(int descriptor, void* buffer, size_t size)
{
    return static_cast<long>(recv(descriptor, buffer, size, 0));
}

bool SystemClose(int descriptor)
{
    return close(descriptor) == 0;
}

const PingSocketCalls kSystemCalls
    = { SystemOpen, SystemSetReceiveTimeout, SystemConnect, SystemSend, SystemReceive, SystemClose };
std::atomic<const PingSocketCalls*> s_PingCalls { &kSystemCalls };

void LogSystemError(const char* message)
{
    DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0, "%s: %s", message, strerror(errno));
}

void FinishPing(Ping* ping, int time)
{
    ping->SetTime(time);
    ping->SetIsDone(true);
    ping->Release();
}
} // namespace

Ping::Ping(const std::string& ip)
    : m_Time(-1)
    , m_Done(false)
    , m_IP(ip)
    , m_References(1)
{
}

Ping* Ping::Create(const std::string& ip)
{
    return VELTO_NEW(Ping, kMemNetwork)(ip);
}

int Ping::GetTime()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Time;
}

void Ping::SetTime(int time)
{
    Mutex::AutoLock lock(m_Lock);
    m_Time = time;
}

bool Ping::GetIsDone()
{
    Mutex::AutoLock lock(m_Lock);
    return m_Done;
}

void Ping::SetIsDone(bool done)
{
    Mutex::AutoLock lock(m_Lock);
    m_Done = done;
}

std::string Ping::GetIP()
{
    Mutex::AutoLock lock(m_Lock);
    return m_IP;
}

void Ping::Release()
{
    if (m_References.fetch_sub(1) == 1)
    {
        Ping* self = this;
        VELTO_DELETE(self, kMemNetwork);
    }
}

uint16_t InternetChecksum(const unsigned char* bytes, size_t length)
{
    uint32_t sum = 0;
    for (size_t index = 0; index + 1 < length; index += 2)
        sum += static_cast<uint32_t>(bytes[index]) << 8 | bytes[index + 1];
    if (length % 2 != 0)
        sum += static_cast<uint32_t>(bytes[length - 1]) << 8;
    while (sum >> 16 != 0)
        sum = (sum & 0xFFFF) + (sum >> 16);
    return static_cast<uint16_t>(~sum);
}

void BuildPingRequest(unsigned char* request)
{
    memset(request, 0, kPingRequestSize);
    request[0] = 8;
    memset(request + 8, 'X', 55);
    const uint16_t checksum = InternetChecksum(request, kPingRequestSize);
    request[2] = static_cast<unsigned char>(checksum >> 8);
    request[3] = static_cast<unsigned char>(checksum);
}

void SetPingSocketCalls(const PingSocketCalls* calls)
{
    s_PingCalls.store(calls != nullptr ? calls : &kSystemCalls);
}

void PingImpl(Ping* ping)
{
    const PingSocketCalls& calls = *s_PingCalls.load();
    ping->SetTime(-1);
    ping->SetIsDone(false);
    const std::string ip = ping->GetIP();
    if (ip.empty())
    {
        ErrorString("No IP present in PingTime structure.");
        FinishPing(ping, -1);
        return;
    }
    const int descriptor = calls.open();
    if (descriptor < 0)
    {
        LogSystemError("Ping: Error creating socket");
        FinishPing(ping, -1);
        return;
    }
    if (!calls.setReceiveTimeout(descriptor, 1000))
    {
        LogSystemError("Ping: Error setting socket options");
        calls.close(descriptor);
        FinishPing(ping, -1);
        return;
    }
    if (!calls.connect(descriptor, ip.c_str()))
    {
        LogSystemError("Ping: Error during connect");
        calls.close(descriptor);
        FinishPing(ping, -1);
        return;
    }
    unsigned char request[kPingRequestSize];
    BuildPingRequest(request);
    const RakNet::Time start = RakNet::GetTime();
    if (calls.send(descriptor, request, sizeof(request)) != static_cast<long>(sizeof(request)))
    {
        LogSystemError("Ping: Error sending ICMP packet");
        calls.close(descriptor);
        FinishPing(ping, -1);
        return;
    }
    unsigned char reply[kPingRequestSize];
    const long received = calls.receive(descriptor, reply, sizeof(reply));
    int time = -1;
    if (received < 0)
        LogSystemError("Ping: Error receiving ICMP packet response. Possibly a timeout.");
    else if (received == 0)
        LogString("Ping: Nothing to receive");
    else
        time = static_cast<int>(RakNet::GetTime() - start);
    if (!calls.close(descriptor))
        LogSystemError("Ping: Error closing socket");
    // An empty reply ends the ping too, unanswered, rather than leaving it not done for ever.
    FinishPing(ping, time);
}
