#include "Modules/Animation/Runtime/Clip.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace kelvora
{
namespace animation
{
namespace
{
const uint32_t kCurveTimeDataWords = sizeof(CurveTimeData) / sizeof(uint32_t);
const uint32_t kCurveKeyWords = sizeof(CurveKey) / sizeof(uint32_t);
static_assert(sizeof(CurveTimeData) == 8 && sizeof(CurveKey) == 20, "the stream's block and key sizes");

float EvaluateStreamedCache(const StreamedCacheItem& cache, float time)
{
    const float t = time - cache.time;
    return cache.coeff[3] + t * (cache.coeff[2] + t * (cache.coeff[1] + t * cache.coeff[0]));
}

// The two frames around time and the fraction between them; the fraction keeps the sign of the
// frame position, so half a frame before the start extrapolates from the first two frames.
void DenseFrames(const DenseClip& dense, float time, int& a, int& b, float& fraction)
{
    const float x = (time - dense.m_BeginTime) * dense.m_SampleRate;
    float whole = 0.0f;
    fraction = std::modf(x, &whole);
    const int last = dense.m_FrameCount - 1;
    // Positions outside the table (or not a number) convert without overflowing: only the clamped
    // frames matter there.
    const int frame = whole >= float(last) ? last : (whole >= -1.0f ? int(whole) : -1);
    a = frame < 0 ? 0 : frame;
    b = frame + 1 > last ? last : (frame + 1 < 0 ? 0 : frame + 1);
}

float DenseValue(const DenseClip& dense, int a, int b, float fraction, uint32_t curve)
{
    const float* samples = dense.m_SampleArray.Get();
    const float va = samples[uint32_t(a) * dense.m_CurveCount + curve];
    const float vb = samples[uint32_t(b) * dense.m_CurveCount + curve];
    return va + fraction * (vb - va);
}
} // namespace

Clip* CreateClipSimple(memory::Allocator& allocator)
{
    return allocator.Construct<Clip>(4);
}

void DestroyStreamedClip(StreamedClip& streamed, memory::Allocator& allocator)
{
    allocator.Deallocate(streamed.data);
    streamed.data.Set(nullptr);
    streamed.dataSize = 0;
}

void DestroyDenseClip(DenseClip& dense, memory::Allocator& allocator)
{
    allocator.Deallocate(dense.m_SampleArray);
    dense.m_SampleArray.Set(nullptr);
    dense.sampleCount = 0;
}

void DestroyConstantClip(ConstantClip& constant, memory::Allocator& allocator)
{
    allocator.Deallocate(constant.data);
    constant.data.Set(nullptr);
}

void DestroyClip(Clip* clip, memory::Allocator& allocator)
{
    if (clip == nullptr)
        return;
    DestroyStreamedClip(clip->m_StreamedClip, allocator);
    DestroyDenseClip(clip->m_DenseClip, allocator);
    DestroyConstantClip(clip->m_ConstantClip, allocator);
    allocator.Deallocate(clip);
}

void CreateDenseClip(DenseClip& dense, uint32_t curveCount, float beginTime, float endTime, float sampleRate,
    memory::Allocator& allocator)
{
    dense.m_CurveCount = curveCount;
    dense.m_SampleRate = sampleRate;
    dense.m_BeginTime = beginTime;
    // A true ceiling: adding 0.99999994 and truncating gives one frame too many for a whole float
    // such as 30, whose sum rounds up to 31.
    const float x = (endTime - beginTime) * sampleRate;
    const float frames = x >= 0.0f ? std::ceil(x) : std::trunc(x);
    int frameCount
        = frames >= float(std::numeric_limits<int>::max() - 1) ? std::numeric_limits<int>::max() : int(frames) + 1;
    if (!(frameCount >= 2))
        frameCount = 2;
    dense.m_FrameCount = frameCount;
    dense.sampleCount = curveCount * uint32_t(frameCount);
    dense.m_SampleArray.Set(allocator.ConstructArray<float>(dense.sampleCount, 0.0f, 4));
}

void CreateConstantClip(ConstantClip& constant, uint32_t curveCount, memory::Allocator& allocator)
{
    constant.curveCount = curveCount;
    constant.data.Set(allocator.ConstructArray<float>(curveCount, 0.0f, 4));
}

void CreateStreamedClipMemory(const StreamedClip& streamed, StreamedClipMemory& memory, memory::Allocator& allocator)
{
    const StreamedCacheItem zero = {};
    memory.cacheCount = streamed.curveCount;
    memory.caches.Set(allocator.ConstructArray<StreamedCacheItem>(streamed.curveCount, zero, 4));
    memory.time = -std::numeric_limits<float>::infinity();
    memory.readByteOffset = 0;
}

void DestroyStreamedClipMemory(StreamedClipMemory& memory, memory::Allocator& allocator)
{
    allocator.Deallocate(memory.caches);
    memory.caches.Set(nullptr);
    memory.cacheCount = 0;
}

ClipMemory* CreateClipMemory(const Clip* clip, int32_t valueCount, memory::Allocator& allocator)
{
    ClipMemory* memory = allocator.Construct<ClipMemory>(4);
    if (memory == nullptr)
        return nullptr;
    const int32_t constants
        = valueCount - int32_t(clip->m_DenseClip.m_CurveCount) - int32_t(clip->m_StreamedClip.curveCount);
    memory->m_ConstantClipValueCount = constants > 0 ? uint32_t(constants) : 0;
    if (memory->m_ConstantClipValueCount > clip->m_ConstantClip.curveCount)
        memory->m_ConstantClipValueCount = clip->m_ConstantClip.curveCount;
    CreateStreamedClipMemory(clip->m_StreamedClip, memory->m_StreamedClipCache, allocator);
    return memory;
}

ClipMemory* CreateClipMemory(const Clip* clip, memory::Allocator& allocator)
{
    return CreateClipMemory(clip, int32_t(GetClipCurveCount(*clip)), allocator);
}

void DestroyClipMemory(ClipMemory* memory, memory::Allocator& allocator)
{
    if (memory == nullptr)
        return;
    DestroyStreamedClipMemory(memory->m_StreamedClipCache, allocator);
    allocator.Deallocate(memory);
}

ClipOutput* CreateClipOutput(uint32_t count, memory::Allocator& allocator)
{
    ClipOutput* output = allocator.Construct<ClipOutput>(4);
    if (output != nullptr)
        // One float past the curves: a three-curve slot then loads as one vector (its fourth lane
        // replaced), even the last slot of the output.
        output->m_Values.Set(allocator.ConstructArray<float>(count + 1, 0.0f, 4));
    return output;
}

ClipOutput* CreateClipOutput(const Clip* clip, memory::Allocator& allocator)
{
    return CreateClipOutput(GetClipCurveCount(*clip), allocator);
}

void DestroyClipOutput(ClipOutput* output, memory::Allocator& allocator)
{
    if (output == nullptr)
        return;
    allocator.Deallocate(output->m_Values);
    allocator.Deallocate(output);
}

void SeekClip(const StreamedClip& streamed, StreamedClipMemory& memory, float time)
{
    if (time == memory.time)
        return;
    if (time < memory.time)
        memory.readByteOffset = 0;
    // The stream may come from a file: the walk stops at the terminator or at the end of the data,
    // whichever comes first, and keys naming a curve past the cache are passed over.
    const uint32_t* words = streamed.data.Get();
    uint32_t position = memory.readByteOffset / sizeof(uint32_t);
    while (words != nullptr && position + kCurveTimeDataWords <= streamed.dataSize)
    {
        CurveTimeData block;
        std::memcpy(&block, words + position, sizeof(block));
        if (!(block.time <= time))
            break;
        const uint64_t blockWords = kCurveTimeDataWords + uint64_t(block.count) * kCurveKeyWords;
        if (block.count == 0 || position + blockWords > streamed.dataSize)
            break;
        const uint32_t* keys = words + position + kCurveTimeDataWords;
        for (uint32_t k = 0; k < block.count; ++k)
        {
            CurveKey key;
            std::memcpy(&key, keys + k * kCurveKeyWords, sizeof(key));
            if (key.index < 0 || uint32_t(key.index) >= memory.cacheCount)
                continue;
            StreamedCacheItem& cache = memory.caches[uint32_t(key.index)];
            cache.time = block.time;
            std::memcpy(cache.coeff, key.coeff, sizeof(cache.coeff));
        }
        position += uint32_t(blockWords);
    }
    memory.readByteOffset = position * sizeof(uint32_t);
    memory.time = time;
}

void SampleClip(const StreamedClip& streamed, StreamedClipMemory& memory, float time, float* output)
{
    SeekClip(streamed, memory, time);
    const StreamedCacheItem* caches = memory.caches.Get();
    for (uint32_t i = 0; i < memory.cacheCount; ++i)
        output[i] = EvaluateStreamedCache(caches[i], time);
}

float SampleClipAtIndex(const StreamedClip& streamed, StreamedClipMemory& memory, int index, float time)
{
    SeekClip(streamed, memory, time);
    return EvaluateStreamedCache(memory.caches[uint32_t(index)], time);
}

void SampleClip(const DenseClip& dense, float time, float* output)
{
    if (dense.m_CurveCount == 0 || dense.m_SampleArray.IsNull())
        return;
    int a = 0, b = 0;
    float fraction = 0.0f;
    DenseFrames(dense, time, a, b, fraction);
    // Two rows of the frame table, read straight through: one multiply-add per curve.
    const float* rowA = dense.m_SampleArray.Get() + uint32_t(a) * dense.m_CurveCount;
    const float* rowB = dense.m_SampleArray.Get() + uint32_t(b) * dense.m_CurveCount;
    const uint32_t count = dense.m_CurveCount;
    for (uint32_t i = 0; i < count; ++i)
        output[i] = rowA[i] + fraction * (rowB[i] - rowA[i]);
}

float SampleClipAtIndex(const DenseClip& dense, int index, float time)
{
    int a = 0, b = 0;
    float fraction = 0.0f;
    DenseFrames(dense, time, a, b, fraction);
    return DenseValue(dense, a, b, fraction, uint32_t(index));
}

void SampleClip(const ConstantClip& constant, uint32_t count, float* output)
{
    for (uint32_t i = 0; i < count; ++i)
        output[i] = constant.data[i];
}

float SampleClipAtIndex(const ConstantClip& constant, int index)
{
    return constant.data[uint32_t(index)];
}

void EvaluateClip(const Clip& clip, const ClipInput& input, ClipMemory& memory, ClipOutput& output)
{
    float* values = output.m_Values.Get();
    SampleClip(clip.m_StreamedClip, memory.m_StreamedClipCache, input.m_Time, values);
    values += clip.m_StreamedClip.curveCount;
    SampleClip(clip.m_DenseClip, input.m_Time, values);
    values += clip.m_DenseClip.m_CurveCount;
    SampleClip(clip.m_ConstantClip, memory.m_ConstantClipValueCount, values);
}

float EvaluateClipAtIndex(const Clip& clip, const ClipInput& input, ClipMemory& memory, int index)
{
    const int streamed = int(clip.m_StreamedClip.curveCount);
    const int dense = int(clip.m_DenseClip.m_CurveCount);
    if (index < streamed)
        return SampleClipAtIndex(clip.m_StreamedClip, memory.m_StreamedClipCache, index, input.m_Time);
    if (index < streamed + dense)
        return SampleClipAtIndex(clip.m_DenseClip, index - streamed, input.m_Time);
    return SampleClipAtIndex(clip.m_ConstantClip, index - streamed - dense);
}
} // namespace animation
} // namespace kelvora
