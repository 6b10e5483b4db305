#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Core/Strings/Format.h"

#include <cstdio>

// What the Animator tells about itself for profiling: the curves of the clips it plays, and the
// memory its runtime records take.
namespace
{
int AnimationClipStats::*const kAnimatorClipStatsFields[]
    = { &AnimationClipStats::size, &AnimationClipStats::positionCurves, &AnimationClipStats::rotationCurves,
          &AnimationClipStats::eulerCurves, &AnimationClipStats::scaleCurves, &AnimationClipStats::muscleCurves,
          &AnimationClipStats::genericCurves, &AnimationClipStats::pptrCurves, &AnimationClipStats::totalCurves,
          &AnimationClipStats::constantCurves, &AnimationClipStats::denseCurves, &AnimationClipStats::streamedCurves };

float AnimatorStatsPercent(int part, int total)
{
    return total > 0 ? 100.0f * float(part) / float(total) : 0.0f;
}
} // namespace

AnimationClipStats Animator::GetClipStats()
{
    AnimationClipStats stats;
    if (!IsInitialized())
        return stats;
    for (AnimationClip* clip : GetAnimationClips())
    {
        if (clip == nullptr)
            continue;
        AnimationClipStats one;
        clip->GetStats(one);
        for (int AnimationClipStats::*field : kAnimatorClipStatsFields)
            stats.*field += one.*field;
    }
    return stats;
}

VeltoStr Animator::GetStats()
{
    Prepare();
    if (!IsInitialized())
        return VeltoStr("Not initialized");
    const AnimationClipStats stats = GetClipStats();
    char text[512] = {};
    std::snprintf(text, sizeof(text),
        "Clip Count: %d\nCurves Pos: %d Quat: %d Euler: %d Scale: %d Muscles: %d Generic: %d PPtr: %d\n"
        "Curves Count: %d Constant: %d (%.1f%%) Dense: %d (%.1f%%) Stream: %d (%.1f%%)\n",
        int(GetAnimationClips().size()), stats.positionCurves, stats.rotationCurves, stats.eulerCurves,
        stats.scaleCurves, stats.muscleCurves, stats.genericCurves, stats.pptrCurves, stats.totalCurves,
        stats.constantCurves, AnimatorStatsPercent(stats.constantCurves, stats.totalCurves), stats.denseCurves,
        AnimatorStatsPercent(stats.denseCurves, stats.totalCurves), stats.streamedCurves,
        AnimatorStatsPercent(stats.streamedCurves, stats.totalCurves));
    return VeltoStr(text);
}

size_t Animator::GetRuntimeMemorySize() const
{
    return Super::GetRuntimeMemorySize() + m_Allocator.GetAllocatedBytes()
        + m_AvatarDataSet.m_Allocator.GetAllocatedBytes() + m_BindingsDataSet.m_Allocator.GetAllocatedBytes();
}

VeltoStr Animator::GetPerformanceHints()
{
    if (m_BindingsDataSet.m_GenericBindingConstant == nullptr)
        return VeltoStr("Not initialized");
    VeltoStr text("Instance memory: ");
    text += FormatBytes(static_cast<int64_t>(GetRuntimeMemorySize())).c_str();
    return text;
}
