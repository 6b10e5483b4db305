#include "Modules/Animation/Clip/AnimationClipCutting.h"

#include "Modules/Animation/Clip/AnimationClip.h"
#include "Runtime/Core/Math/AnimationCurveUtility.h"

#include <algorithm>

namespace
{
// The window of a cut: start, end, and the time of the loop frame when one is wanted (else < 0).
struct ClipWindow
{
    float start;
    float end;
    float loopFrameTime;
};

template<class T>
bool CutCurve(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& out, const ClipWindow& window)
{
    if (!ClipAnimationCurve(source, out, window.start, window.end))
        return false;
    out.SetRotationOrder(source.GetRotationOrder());
    out.SetPreInfinity(1);
    out.SetPostInfinity(1);
    if (window.loopFrameTime >= 0.0f)
        AddLoopingFrame(out, window.loopFrameTime);
    return true;
}

// Cuts every record of one kind; each copy keeps its target (path, attribute, class, script, hash).
template<class Record, class Finish>
void CutRecords(const AnimationClip::ClipVector<Record>& source, AnimationClip::ClipVector<Record>& destination,
    const ClipWindow& window, Finish finish)
{
    for (const Record& record : source)
    {
        Record cut = record;
        cut.curve = decltype(record.curve)();
        if (!CutCurve(record.curve, cut.curve, window))
            continue;
        finish(cut.curve);
        destination.push_back(cut);
    }
}

template<class Record>
void AppendRecords(const AnimationClip::ClipVector<Record>& source, AnimationClip::ClipVector<Record>& destination)
{
    for (const Record& record : source)
        destination.push_back(record);
}
} // namespace

void ClipAnimation(AnimationClip& source, AnimationClip& destination, float a, float b, bool addLoopFrame)
{
    ClipWindow window;
    window.start = std::min(a, b);
    window.end = std::max(a, b);
    window.loopFrameTime = addLoopFrame ? (window.end - window.start) + 1.0f / source.GetSampleRate() : -1.0f;
    auto nothing = [](auto&) {};
    CutRecords(source.GetRotationCurves(), destination.GetRotationCurves(), window,
        [addLoopFrame](AnimationCurveQuat& curve)
        {
            if (addLoopFrame)
                EnsureQuaternionContinuityLoopFrame(curve);
        });
    CutRecords(source.GetEulerCurves(), destination.GetEulerCurves(), window, nothing);
    CutRecords(source.GetPositionCurves(), destination.GetPositionCurves(), window, nothing);
    CutRecords(source.GetScaleCurves(), destination.GetScaleCurves(), window, nothing);
    CutRecords(source.GetFloatCurves(), destination.GetFloatCurves(), window, nothing);
}

void CopyAnimation(AnimationClip& source, AnimationClip& destination)
{
    AppendRecords(source.GetRotationCurves(), destination.GetRotationCurves());
    AppendRecords(source.GetEulerCurves(), destination.GetEulerCurves());
    AppendRecords(source.GetPositionCurves(), destination.GetPositionCurves());
    AppendRecords(source.GetScaleCurves(), destination.GetScaleCurves());
    AppendRecords(source.GetFloatCurves(), destination.GetFloatCurves());
}
