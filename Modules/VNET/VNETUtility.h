#pragma once

#include <atomic>
#include <cstdint>

struct sockaddr_in;

// The transport's clock, random numbers and serial-number comparisons.
namespace VNET
{
// Milliseconds as a 32-bit counter that wraps by design: compared in serial arithmetic only.
typedef uint64_t (*MillisecondClock)();
// Replaces the engine clock (null restores it): timing tests run on a fake clock.
void SetMillisecondClock(MillisecondClock clock);
uint32_t GetCurrentTimeStamp();
double GetCurrentTimeStampDouble();

// xorshift128, seeded on first use from the wall clock.
uint32_t GetRand();
uint32_t GetRandNotZero();
// Re-seeds the generator as its first use would with this number of seconds (tests get fixed ids).
void SeedRand(uint32_t seconds);

// a newer than b in serial-number arithmetic of the width.
bool VnetGtrThen32(uint32_t a, uint32_t b);
bool VnetGtrThen16(uint16_t a, uint16_t b);
bool VnetGtrThen8(uint8_t a, uint8_t b);

template<typename T>
T* VnetAtomicExchangePointer(std::atomic<T*>& slot, T* value)
{
    T* old = slot.load();
    while (!slot.compare_exchange_weak(old, value))
    {
    }
    return old;
}

void InitInetAddress(sockaddr_in* address, const char* ip, uint16_t port);
} // namespace VNET
