#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector3.h"

#include <vector>

class AnimationClip;
class Avatar;

// Animation assets the tests, the fuzz seeds and the benchmarks build alike.
namespace AnimationFixtures
{
// A clip with a curve of every kind, two events and a run-time constant built in the clip's own
// arena: streamedCurves streamed curves (keys every quarter second over [0, 2]), one dense curve
// over [0, 1] at 30 frames per second and one constant curve; muscle curve RootT.x is streamed
// curve 0, and the binding table names one Animator value per curve.
void FillStoredClip(AnimationClip& clip, int streamedCurves = 2);

// A generic avatar of a three-node chain (root, "Hips", "Hips/Spine") whose last node carries root
// motion, with its table of strings.
void FillGenericAvatar(Avatar& avatar);

// A float curve of the Animator (class 95) as old clips stored it.
struct StoredAnimatorCurve
{
    VeltoStr attribute;
    AnimationCurve curve;

    static const char* GetTypeString() { return "FloatCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(curve, "curve");
        transfer.Transfer(attribute, "attribute");
        transfer.Align();
        VeltoStr path;
        transfer.Transfer(path, "path");
        transfer.Align();
        int classID = 95;
        transfer.Transfer(classID, "classID");
    }
};

// A clip as versions 4 and 5 stored it: the same fields as now up to the bounds, Animator float
// curves only, with or without the old animation type field.
struct AnimationClipVersion5
{
    int version = 5;
    bool withAnimationType = false;
    int animationType = 2;
    std::vector<StoredAnimatorCurve> animatorCurves;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(version);
        VeltoStr name = "old";
        transfer.Transfer(name, "m_Name");
        transfer.Align();
        bool legacy = false, compressed = false, highQuality = true;
        transfer.Transfer(legacy, "m_Legacy");
        transfer.Transfer(compressed, "m_Compressed");
        transfer.Transfer(highQuality, "m_UseHighQualityCurve");
        transfer.Align();
        transfer.Transfer(animatorCurves, "m_FloatCurves");
        float sampleRate = 30.0f;
        transfer.Transfer(sampleRate, "m_SampleRate");
        if (withAnimationType)
            transfer.Transfer(animationType, "m_AnimationType");
    }
};
} // namespace AnimationFixtures
