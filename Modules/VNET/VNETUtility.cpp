#include "Modules/VNET/VNETUtility.h"
#include "Modules/VNET/VNETWire.h"
#include "Runtime/Core/Platform/PlatformTime.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <arpa/inet.h>
#include <cstring>
#include <ctime>
#include <netinet/in.h>

namespace VNET
{
const uint8_t kLibVersion[4] = { 0x01, 0x00, 0x01, 0x00 };
const uint8_t kRelayVersion[4] = { 0x00, 0x01, 0x01, 0x00 };

namespace
{
std::atomic<MillisecondClock> s_Clock { nullptr };

struct RandState
{
    Mutex mutex;
    bool seeded = false;
    uint32_t x = 0, y = 0, z = 0, w = 0;

    void Seed(uint32_t seconds)
    {
        x = seconds;
        y = x * 1812433253u + 1;
        z = y * 1812433253u + 1;
        w = z * 1812433253u + 1;
        seeded = true;
    }
};

RandState& GetRandState()
{
    static RandState state;
    return state;
}
} // namespace

void SetMillisecondClock(MillisecondClock clock)
{
    s_Clock.store(clock);
}

uint32_t GetCurrentTimeStamp()
{
    const MillisecondClock clock = s_Clock.load();
    if (clock != nullptr)
        return static_cast<uint32_t>(clock());
    return static_cast<uint32_t>(static_cast<uint64_t>(GetTimeSinceStartup() * 1000.0));
}

double GetCurrentTimeStampDouble()
{
    const MillisecondClock clock = s_Clock.load();
    if (clock != nullptr)
        return static_cast<double>(clock());
    return GetTimeSinceStartup() * 1000.0;
}

uint32_t GetRand()
{
    RandState& state = GetRandState();
    Mutex::AutoLock lock(state.mutex);
    if (!state.seeded)
        state.Seed(static_cast<uint32_t>(time(nullptr)));
    const uint32_t t = state.x ^ (state.x << 11);
    state.x = state.y;
    state.y = state.z;
    state.z = state.w;
    state.w = state.w ^ (state.w >> 19) ^ t ^ (t >> 8);
    return state.w;
}

uint32_t GetRandNotZero()
{
    return GetRand() | 1u;
}

void SeedRand(uint32_t seconds)
{
    RandState& state = GetRandState();
    Mutex::AutoLock lock(state.mutex);
    state.Seed(seconds);
}

bool VnetGtrThen32(uint32_t a, uint32_t b)
{
    return (a > b && a - b < 0x80000000u) || (a < b && b - a >= 0x80000000u);
}

bool VnetGtrThen16(uint16_t a, uint16_t b)
{
    return (a > b && a - b < 0x8000) || (a < b && b - a >= 0x8000);
}

bool VnetGtrThen8(uint8_t a, uint8_t b)
{
    return (a > b && a - b < 0x80) || (a < b && b - a >= 0x80);
}

void InitInetAddress(sockaddr_in* address, const char* ip, uint16_t port)
{
    memset(address, 0, sizeof(*address));
    address->sin_family = AF_INET;
    address->sin_port = htons(port);
    if (ip == nullptr || inet_pton(AF_INET, ip, &address->sin_addr) != 1)
        address->sin_addr.s_addr = htonl(INADDR_ANY);
}
} // namespace VNET
