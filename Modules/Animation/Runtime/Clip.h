#pragma once

#include "Modules/Animation/Runtime/ValueArray.h"
#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Serialization/OffsetPtr.h"

#include <cstdint>

// A clip's run-time curves, each animated scalar one curve, kept in three parts: streamed
// (piecewise cubics in one time-ordered key stream, read forward through a per-player cache),
// dense (baked at a fixed rate, read by linear interpolation) and constant (one value each).
// Values come out streamed first, then dense, then constant.
namespace kelvora
{
namespace animation
{
// The stream: blocks in ascending time, each a CurveTimeData header followed by its keys in
// ascending curve index, then a terminator {+infinity, 0}.
struct CurveTimeData
{
    float time;
    uint32_t count;
};

// From the block time T until the curve's next key: c0 (t-T)^3 + c1 (t-T)^2 + c2 (t-T) + c3.
struct CurveKey
{
    int32_t index;
    float coeff[4];
};

struct StreamedClip
{
    uint32_t dataSize = 0; // in 32-bit words, terminator included
    OffsetPtr<uint32_t> data;
    uint32_t curveCount = 0;
};

struct DenseClip
{
    int32_t m_FrameCount = 0;
    uint32_t m_CurveCount = 0;
    float m_SampleRate = 0.0f;
    float m_BeginTime = 0.0f;
    uint32_t sampleCount = 0; // frames x curves
    OffsetPtr<float> m_SampleArray;
};

struct ConstantClip
{
    uint32_t curveCount = 0;
    OffsetPtr<float> data;
};

struct Clip
{
    StreamedClip m_StreamedClip;
    DenseClip m_DenseClip;
    ConstantClip m_ConstantClip;
    // Only old stored clips fill it.
    OffsetPtr<ValueArrayConstant> m_Binding;
};

struct StreamedCacheItem
{
    float time;
    float coeff[4];
};

struct StreamedClipMemory
{
    OffsetPtr<StreamedCacheItem> caches;
    uint32_t cacheCount = 0;
    float time = 0.0f; // -infinity when new
    uint32_t readByteOffset = 0;
};

struct ClipMemory
{
    StreamedClipMemory m_StreamedClipCache;
    uint32_t m_ConstantClipValueCount = 0;
};

struct ClipInput
{
    float m_Time = 0.0f;
};

struct ClipOutput
{
    OffsetPtr<float> m_Values;
};

inline uint32_t GetClipCurveCount(const Clip& clip)
{
    return clip.m_StreamedClip.curveCount + clip.m_DenseClip.m_CurveCount + clip.m_ConstantClip.curveCount;
}

Clip* CreateClipSimple(memory::Allocator& allocator);
void DestroyClip(Clip* clip, memory::Allocator& allocator);
void DestroyStreamedClip(StreamedClip& streamed, memory::Allocator& allocator);
void DestroyDenseClip(DenseClip& dense, memory::Allocator& allocator);
void DestroyConstantClip(ConstantClip& constant, memory::Allocator& allocator);

// The frame table of [beginTime, endTime] at sampleRate, zeroed: the whole frames the range spans,
// rounded up, plus one, and at least 2.
void CreateDenseClip(DenseClip& dense, uint32_t curveCount, float beginTime, float endTime, float sampleRate,
    memory::Allocator& allocator);
void CreateConstantClip(ConstantClip& constant, uint32_t curveCount, memory::Allocator& allocator);

void CreateStreamedClipMemory(const StreamedClip& streamed, StreamedClipMemory& memory, memory::Allocator& allocator);
void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& allocator);
// valueCount lets a player evaluate only a leading part of the constant curves.
ClipMemory* CreateClipMemory(const Clip* clip, int32_t valueCount, memory::Allocator& allocator);
ClipMemory* CreateClipMemory(const Clip* clip, memory::Allocator& allocator);
void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(uint32_t count, memory::Allocator& allocator);
ClipOutput* CreateClipOutput(const Clip* clip, memory::Allocator& allocator);
void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator);

// Brings the cache to time; a time earlier than the cache's restarts from the first block.
void SeekClip(const StreamedClip& streamed, StreamedClipMemory& memory, float time);
void SampleClip(const StreamedClip& streamed, StreamedClipMemory& memory, float time, float* output);
float SampleClipAtIndex(const StreamedClip& streamed, StreamedClipMemory& memory, int index, float time);
void SampleClip(const DenseClip& dense, float time, float* output);
float SampleClipAtIndex(const DenseClip& dense, int index, float time);
void SampleClip(const ConstantClip& constant, uint32_t count, float* output);
float SampleClipAtIndex(const ConstantClip& constant, int index);

void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output);
float EvaluateClipAtIndex(const Clip& clip, const ClipInput& input, ClipMemory& memory, int index);
} // namespace animation
} // namespace kelvora
