#include "Modules/ParticleSystem/ParticleSystemScriptingTypes.h"

#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/ScriptingManager.h"

#include <algorithm>

namespace
{
ParticleSystemScriptingClasses* s_ScriptingClasses = nullptr;

void ClearParticleSystemScriptingClasses()
{
    VELTO_DELETE(s_ScriptingClasses, kMemScriptManager);
    s_ScriptingClasses = nullptr;
}

// A curve without keys (reached by data, not by these calls) reads as 0 instead of past its end.
float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() > 0 ? curve.GetKey(0).value : 0.0f;
}

void AssignSingleKey(AnimationCurve& curve, float value)
{
    curve.Assign(AnimationCurve::Keyframe(0.0f, value));
}

AnimationCurve* NativeCurve(MonoObject* managed)
{
    return ScriptingObjectWithIntPtrField<AnimationCurve>(managed).GetPtr();
}

GradientNEW* NativeGradient(MonoObject* managed)
{
    return ScriptingObjectWithIntPtrField<GradientNEW>(managed).GetPtr();
}
} // namespace

const ParticleSystemScriptingClasses& GetParticleSystemScriptingClasses()
{
    if (s_ScriptingClasses == nullptr)
    {
        s_ScriptingClasses = VELTO_NEW_ALIGNED(ParticleSystemScriptingClasses, kMemScriptManager, 16)();
        s_ScriptingClasses->particle = OptionalType("VeltoEngine.dll", "VeltoEngine", "Particle");
        SetupModuleScriptingClasses(nullptr, &ClearParticleSystemScriptingClasses);
    }
    return *s_ScriptingClasses;
}

void ReadCurveForScript(const MinMaxCurve& curve, MonoMinMaxCurve& out)
{
    out.minMaxState = curve.minMaxState;
    if (curve.minMaxState == kMMCScalar)
    {
        out.minConstant = 0.0f;
        out.maxConstant = curve.GetScalar();
    }
    else if (curve.minMaxState == kMMCTwoConstants)
    {
        out.minConstant = FirstKeyValue(curve.editorCurves.min) * curve.GetScalar();
        out.maxConstant = FirstKeyValue(curve.editorCurves.max) * curve.GetScalar();
    }
    else
        DebugStringToFile("Reading particle curves from script is unsupported unless they are in constant mode", 0,
            __FILE__, __LINE__, kLogModeError);
}

bool WriteCurveFromScript(const MonoMinMaxCurve& in, MinMaxCurve& curve)
{
    const AnimationCurve* maxCurve = nullptr;
    const AnimationCurve* minCurve = nullptr;
    if (in.minMaxState == kMMCCurve || in.minMaxState == kMMCTwoCurves)
    {
        maxCurve = NativeCurve(in.maxCurve);
        minCurve = in.minMaxState == kMMCTwoCurves ? NativeCurve(in.minCurve) : nullptr;
        if (maxCurve == nullptr || (in.minMaxState == kMMCTwoCurves && minCurve == nullptr))
            return false;
    }
    curve.minMaxState = static_cast<std::int16_t>(in.minMaxState);
    float scalar = in.scalar;
    switch (in.minMaxState)
    {
    case kMMCScalar:
        AssignSingleKey(curve.editorCurves.min, 1.0f);
        AssignSingleKey(curve.editorCurves.max, 1.0f);
        scalar = in.maxConstant;
        break;
    case kMMCCurve:
        AssignSingleKey(curve.editorCurves.min, 1.0f);
        curve.editorCurves.max = *maxCurve;
        break;
    case kMMCTwoCurves:
        curve.editorCurves.min = *minCurve;
        curve.editorCurves.max = *maxCurve;
        break;
    default:
        // Two constants, and any mode value scripts invent: keys relative to the larger constant,
        // which is kept off zero so the keys stay finite.
        scalar = std::max(in.minConstant < in.maxConstant ? in.maxConstant : in.minConstant, 0.001f);
        AssignSingleKey(curve.editorCurves.min, in.minConstant / scalar);
        AssignSingleKey(curve.editorCurves.max, in.maxConstant / scalar);
        break;
    }
    curve.SetScalar(scalar);
    return true;
}

void ReadGradientForScript(const MinMaxGradient& gradient, MonoMinMaxGradient& out)
{
    out.minMaxState = gradient.minMaxState;
    if (gradient.minMaxState == kMMGRandomBetweenTwoColors)
    {
        out.minColor = gradient.minColor;
        out.maxColor = gradient.maxColor;
    }
    else if (gradient.minMaxState == kMMGColor)
        out.maxColor = gradient.maxColor;
    else
        DebugStringToFile("Reading particle gradients from script is unsupported unless they are in constant mode", 0,
            __FILE__, __LINE__, kLogModeError);
}

bool WriteGradientFromScript(const MonoMinMaxGradient& in, MinMaxGradient& gradient)
{
    const bool copiesMax = in.minMaxState != kMMGColor && in.minMaxState != kMMGRandomBetweenTwoColors;
    const bool copiesMin = copiesMax && in.minMaxState != kMMGGradient;
    const GradientNEW* maxGradient = copiesMax ? NativeGradient(in.maxGradient) : nullptr;
    const GradientNEW* minGradient = copiesMin ? NativeGradient(in.minGradient) : nullptr;
    if ((copiesMax && maxGradient == nullptr) || (copiesMin && minGradient == nullptr))
        return false;
    gradient.minMaxState = static_cast<std::int16_t>(in.minMaxState);
    if (in.minMaxState == kMMGRandomBetweenTwoColors)
        gradient.minColor = ColorRGBA32(in.minColor);
    if (!copiesMax)
        gradient.maxColor = ColorRGBA32(in.maxColor);
    if (copiesMin)
        gradient.minGradient = *minGradient;
    if (copiesMax)
        gradient.maxGradient = *maxGradient;
    return true;
}
