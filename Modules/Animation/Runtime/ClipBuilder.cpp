#include "Modules/Animation/Runtime/ClipBuilder.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <algorithm>
#include <cstring>
#include <limits>

StreamedClipBuilder* CreateStreamedClipBuilder(uint32_t curveCount, uint32_t keyCapacity)
{
    StreamedClipBuilder* builder
        = VELTO_NEW(StreamedClipBuilder, kMemTempAlloc) { dynamic_array<BuildCurveKey>(kMemTempAlloc), curveCount };
    builder->keys.reserve(keyCapacity);
    return builder;
}

void DestroyStreamedClipBuilder(StreamedClipBuilder* builder)
{
    VELTO_DELETE(builder, kMemTempAlloc);
}

namespace kelvora
{
namespace animation
{
namespace
{
const float kLowestKeyTime = -std::numeric_limits<float>::max();

void AddBuildKey(StreamedClipBuilder* builder, float time, int index, float c0, float c1, float c2, float c3)
{
    BuildCurveKey key;
    key.time = time;
    key.curveIndex = index;
    key.coeff[0] = c0;
    key.coeff[1] = c1;
    key.coeff[2] = c2;
    key.coeff[3] = c3;
    builder->keys.push_back(key);
}

template<typename T>
void AddStreamedCurve(StreamedClipBuilder* builder, int firstIndex, const AnimationCurveTpl<T>& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return;
    const int components = TToArray<T>::CoordinateCount;
    if (curve.GetKey(0).time != kLowestKeyTime)
        for (int c = 0; c < components; ++c)
            AddBuildKey(builder, kLowestKeyTime, firstIndex + c, 0, 0, 0, TToArray<T>::Index(curve.GetKey(0).value, c));
    for (int i = 0; i + 1 < n; ++i)
    {
        typename AnimationCurveTpl<T>::Cache cache;
        curve.CalculateCacheData(cache, i, i + 1, 0.0f);
        for (int c = 0; c < components; ++c)
            AddBuildKey(builder, curve.GetKey(i).time, firstIndex + c, TToArray<T>::Index(cache.coeff[0], c),
                TToArray<T>::Index(cache.coeff[1], c), TToArray<T>::Index(cache.coeff[2], c),
                TToArray<T>::Index(cache.coeff[3], c));
    }
    for (int c = 0; c < components; ++c)
        AddBuildKey(builder, curve.GetKey(n - 1).time, firstIndex + c, 0, 0, 0,
            TToArray<T>::Index(curve.GetKey(n - 1).value, c));
}

template<typename T>
void AddDenseCurve(DenseClip& dense, int firstIndex, AnimationCurveTpl<T>& curve)
{
    float* samples = dense.m_SampleArray.Get();
    for (int f = 0; f < dense.m_FrameCount; ++f)
    {
        const T value = curve.EvaluateClamp(float(f) / dense.m_SampleRate + dense.m_BeginTime);
        for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
            samples[uint32_t(f) * dense.m_CurveCount + uint32_t(firstIndex + c)] = TToArray<T>::Index(value, c);
    }
}
} // namespace

void AddCurveToStreamedClip(StreamedClipBuilder* builder, int firstIndex, const AnimationCurveTpl<float>& curve)
{
    AddStreamedCurve(builder, firstIndex, curve);
}
void AddCurveToStreamedClip(StreamedClipBuilder* builder, int firstIndex, const AnimationCurveTpl<Vector3f>& curve)
{
    AddStreamedCurve(builder, firstIndex, curve);
}
void AddCurveToStreamedClip(StreamedClipBuilder* builder, int firstIndex, const AnimationCurveTpl<Quaternionf>& curve)
{
    AddStreamedCurve(builder, firstIndex, curve);
}

void AddIntegerCurveToStreamedClip(
    StreamedClipBuilder* builder, int index, const float* times, const int32_t* values, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i)
        AddBuildKey(builder, i == 0 ? kLowestKeyTime : times[i], index, 0, 0, 0, float(values[i]));
}

void CreateStreamClipConstant(StreamedClipBuilder* builder, StreamedClip& streamed, memory::Allocator& allocator)
{
    dynamic_array<BuildCurveKey>& keys = builder->keys;
    std::sort(keys.begin(), keys.end(),
        [](const BuildCurveKey& a, const BuildCurveKey& b)
        { return a.time < b.time || (a.time == b.time && a.curveIndex < b.curveIndex); });
    dynamic_array<uint32_t> words(kMemTempAlloc);
    auto pushWords = [&words](const void* data, size_t bytes)
    {
        const size_t start = words.size();
        words.resize_uninitialized(start + bytes / sizeof(uint32_t));
        std::memcpy(words.begin() + start, data, bytes);
    };
    for (size_t i = 0; i < keys.size();)
    {
        size_t end = i;
        while (end < keys.size() && keys[end].time == keys[i].time)
            ++end;
        const CurveTimeData header = { keys[i].time, uint32_t(end - i) };
        pushWords(&header, sizeof(header));
        for (; i < end; ++i)
        {
            CurveKey key;
            key.index = keys[i].curveIndex;
            std::memcpy(key.coeff, keys[i].coeff, sizeof(key.coeff));
            pushWords(&key, sizeof(key));
        }
    }
    const CurveTimeData terminator = { std::numeric_limits<float>::infinity(), 0 };
    pushWords(&terminator, sizeof(terminator));

    uint32_t* data = static_cast<uint32_t*>(allocator.Allocate(words.size() * sizeof(uint32_t), 4));
    if (data != nullptr)
        std::memcpy(data, words.begin(), words.size() * sizeof(uint32_t));
    streamed.data.Set(data);
    streamed.dataSize = data != nullptr ? uint32_t(words.size()) : 0;
    streamed.curveCount = builder->curveCount;
}

void AddCurveToDenseClip(DenseClip& dense, int firstIndex, AnimationCurveTpl<float>& curve)
{
    AddDenseCurve(dense, firstIndex, curve);
}
void AddCurveToDenseClip(DenseClip& dense, int firstIndex, AnimationCurveTpl<Vector3f>& curve)
{
    AddDenseCurve(dense, firstIndex, curve);
}
void AddCurveToDenseClip(DenseClip& dense, int firstIndex, AnimationCurveTpl<Quaternionf>& curve)
{
    AddDenseCurve(dense, firstIndex, curve);
}
} // namespace animation
} // namespace kelvora
