#include "Modules/Animation/Clip/AnimationClip.h"

#include "Modules/Animation/Binding/GenericBinding.h"
#include "Modules/Animation/Runtime/MuscleClip.h"

void AnimationClip::GetStats(AnimationClipStats& stats)
{
    stats = AnimationClipStats();
    stats.size = static_cast<int>(m_MuscleClipSize);
    kelvora::animation::ClipMuscleConstant* constant = GetRuntimeAsset();
    if (constant == nullptr)
        return;
    for (const VeltoEngine::Animation::GenericBinding& binding : m_ClipBindingConstant.genericBindings)
    {
        if (binding.classID == 4)
        {
            // Transform values by attribute: position, rotation, scale, Euler angles.
            switch (binding.attribute)
            {
            case VeltoEngine::Animation::kBindTransformPosition:
                ++stats.positionCurves;
                stats.totalCurves += 3;
                break;
            case VeltoEngine::Animation::kBindTransformRotation:
                ++stats.rotationCurves;
                stats.totalCurves += 4;
                break;
            case VeltoEngine::Animation::kBindTransformScale:
                ++stats.scaleCurves;
                stats.totalCurves += 3;
                break;
            case VeltoEngine::Animation::kBindTransformEulerAngles:
                ++stats.eulerCurves;
                stats.totalCurves += 3;
                break;
            default:
                break;
            }
            continue;
        }
        if (VeltoEngine::Animation::IsPPtrAnimation(binding))
            ++stats.pptrCurves;
        else if (VeltoEngine::Animation::IsMuscleBinding(binding))
            ++stats.muscleCurves;
        else
            ++stats.genericCurves;
        ++stats.totalCurves;
    }
    if (constant->m_Clip.IsNull())
        return;
    const kelvora::animation::Clip& clip = *constant->m_Clip;
    stats.constantCurves = static_cast<int>(clip.m_ConstantClip.curveCount);
    stats.denseCurves = static_cast<int>(clip.m_DenseClip.m_CurveCount);
    stats.streamedCurves = static_cast<int>(clip.m_StreamedClip.curveCount);
}
