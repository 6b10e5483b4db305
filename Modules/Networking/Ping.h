#pragma once

#include "Runtime/Core/Threads/Mutex.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

// One ICMP echo to an IPv4 address, shared by the script object and the ping thread: each holds a
// reference, and the last release deletes it. Time and done are read by scripts while the thread
// writes them, so both go through the lock.
class Ping
{
public:
    // A ping with one reference, the caller's, under the network label.
    static Ping* Create(const std::string& ip);
    explicit Ping(const std::string& ip);
    // Only the last Release destroys a ping.
    ~Ping() = default;

    int GetTime();
    void SetTime(int time);
    bool GetIsDone();
    void SetIsDone(bool done);
    std::string GetIP();

    void Retain() { m_References.fetch_add(1); }
    void Release();
    int GetReferenceCount() const { return m_References.load(); }

private:
    Mutex m_Lock;
    int m_Time;
    bool m_Done;
    std::string m_IP;
    std::atomic<int> m_References;
};

// The echo request: type 8, code 0, its checksum, identifier and sequence 0, then 55 bytes of 'X'
// and one zero byte.
const size_t kPingRequestSize = 64;
void BuildPingRequest(unsigned char* request);
// The Internet checksum of the bytes (an odd last byte padded with zero), as stored big-endian.
uint16_t InternetChecksum(const unsigned char* bytes, size_t length);

// The socket calls a ping makes, so tests can stand in for the ICMP datagram socket (which the
// system may refuse to unprivileged groups).
struct PingSocketCalls
{
    // A descriptor, or -1.
    int (*open)();
    bool (*setReceiveTimeout)(int descriptor, int milliseconds);
    bool (*connect)(int descriptor, const char* ip);
    long (*send)(int descriptor, const void* data, size_t length);
    // Bytes received, 0 for an empty datagram, -1 on an error or a timeout.
    long (*receive)(int descriptor, void* buffer, size_t size);
    bool (*close)(int descriptor);
};
// Null restores the system's calls.
void SetPingSocketCalls(const PingSocketCalls* calls);

// Runs one ping on the calling thread and releases the reference the worker took for it. Every
// way out sets done, with time -1 unless a reply came, so a script polling isDone always ends.
void PingImpl(Ping* ping);
