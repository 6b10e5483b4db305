#pragma once

#include <cstdint>

// Result word of mesh and query operations. They never log: the manager and the components turn a
// failed status into a message. A status has failed when its top bit is set.
typedef uint32_t dtStatus;

static const dtStatus kStatusFailure = 1u << 31;
static const dtStatus kStatusSuccess = 1u << 30;
static const dtStatus kStatusInProgress = 1u << 29;

static const dtStatus kStatusDetailMask = 0x0ffffff;
static const dtStatus kStatusWrongMagic = 1 << 0;
static const dtStatus kStatusWrongVersion = 1 << 1;
static const dtStatus kStatusOutOfMemory = 1 << 2;
static const dtStatus kStatusInvalidParam = 1 << 3;
static const dtStatus kStatusBufferTooSmall = 1 << 4;
static const dtStatus kStatusOutOfNodes = 1 << 5;
static const dtStatus kStatusPartialResult = 1 << 6;

inline bool dtStatusSucceed(dtStatus status)
{
    return (status & kStatusSuccess) != 0;
}
inline bool dtStatusFailed(dtStatus status)
{
    return (status & kStatusFailure) != 0;
}
inline bool dtStatusInProgress(dtStatus status)
{
    return (status & kStatusInProgress) != 0;
}
inline bool dtStatusDetail(dtStatus status, dtStatus detail)
{
    return (status & detail) != 0;
}
