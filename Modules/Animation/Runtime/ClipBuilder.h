#pragma once

#include "Modules/Animation/Runtime/Clip.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/AnimationCurve.h"

// Building a clip's parts from curves (the stored clips come built; tests and tools build their own).
struct BuildCurveKey
{
    float time;
    int curveIndex;
    float coeff[4];
};

struct StreamedClipBuilder
{
    dynamic_array<BuildCurveKey> keys;
    uint32_t curveCount;
};

StreamedClipBuilder* CreateStreamedClipBuilder(uint32_t curveCount, uint32_t keyCapacity);
void DestroyStreamedClipBuilder(StreamedClipBuilder* builder);

namespace kelvora
{
namespace animation
{
// One key per segment and component, plus a leading key at the lowest float (unless the first key
// is there already) and a trailing key, so the curve holds its end values outside its keys.
void AddCurveToStreamedClip(StreamedClipBuilder* builder, int firstIndex, const AnimationCurveTpl<float>& curve);
void AddCurveToStreamedClip(StreamedClipBuilder* builder, int firstIndex, const AnimationCurveTpl<Vector3f>& curve);
void AddCurveToStreamedClip(StreamedClipBuilder* builder, int firstIndex, const AnimationCurveTpl<Quaternionf>& curve);
// A step curve: each value holds until the next key, the first one also before it.
void AddIntegerCurveToStreamedClip(
    StreamedClipBuilder* builder, int index, const float* times, const int32_t* values, uint32_t count);
void CreateStreamClipConstant(StreamedClipBuilder* builder, StreamedClip& streamed, memory::Allocator& allocator);

// Bakes every frame of the dense clip from the curve, evaluated with clamping.
void AddCurveToDenseClip(DenseClip& dense, int firstIndex, AnimationCurveTpl<float>& curve);
void AddCurveToDenseClip(DenseClip& dense, int firstIndex, AnimationCurveTpl<Vector3f>& curve);
void AddCurveToDenseClip(DenseClip& dense, int firstIndex, AnimationCurveTpl<Quaternionf>& curve);
} // namespace animation
} // namespace kelvora
