#pragma once

#include "Modules/ParticleSystem/PolynomialCurve.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Utilities/PureFunction.h"
#include "Runtime/Core/Utilities/StoredValue.h"

#include <cstdint>

enum MinMaxCurveState
{
    kMMCScalar = 0,
    kMMCCurve = 1,
    kMMCTwoCurves = 2,
    kMMCTwoConstants = 3
};

struct MinMaxOptimizedPolyCurves
{
    OptimizedPolynomialCurve max;
    OptimizedPolynomialCurve min;

    void Integrate();
    void DoubleIntegrate();
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
};

struct MinMaxPolyCurves
{
    PolynomialCurve max;
    PolynomialCurve min;

    void Integrate();
    void DoubleIntegrate();
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
};

struct MinMaxAnimationCurves
{
    AnimationCurve max;
    AnimationCurve min;
};

// A particle value: a constant, a curve over normalised time, or a random pick between two curves or
// two constants. The two-segment polynomial form is kept built so per-particle evaluation is a cubic.
class MinMaxCurve
{
public:
    MinMaxCurve();

    float GetScalar() const { return m_Scalar; }
    void SetScalar(float scalar);
    MinMaxCurveState GetMode() const { return static_cast<MinMaxCurveState>(minMaxState); }
    void SetMode(MinMaxCurveState mode);
    bool IsOptimized() const { return m_Optimized; }
    // Callers that edit the animation curves rebuild the polynomial form afterwards.
    void RebuildOptimized();

    Vector2f FindMinMax() const;
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;

    static const char* GetTypeString() { return "MinMaxCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    MinMaxOptimizedPolyCurves polyCurves;
    std::int16_t minMaxState;
    MinMaxAnimationCurves editorCurves;

private:
    float m_Scalar;
    bool m_Optimized;
};

bool BuildCurves(MinMaxOptimizedPolyCurves& polyCurves, const MinMaxAnimationCurves& curves, float scalar, short mode);
void BuildCurves(MinMaxPolyCurves& polyCurves, const MinMaxAnimationCurves& curves, float scalar, short mode);
bool CurvesSupportProcedural(const MinMaxAnimationCurves& curves, short mode);

// Two constants and curves that do not fit the optimized form, out of line. It writes nothing, so a
// particle loop that could call it still tests the curve's mode once rather than at every particle.
VELTO_PURE float EvaluateWithoutOptimizedForm(const MinMaxCurve& curve, float t, float random);

// The scalar and the optimized form inline, as particles evaluate their curves one by one.
inline float Evaluate(const MinMaxCurve& curve, float t, float random)
{
    if (curve.minMaxState == kMMCScalar)
        return curve.GetScalar();
    if (curve.minMaxState == kMMCTwoConstants || !curve.IsOptimized())
        return EvaluateWithoutOptimizedForm(curve, t, random);
    // In curve mode both poly curves come from the maximum curve: the random factor changes nothing.
    if (curve.minMaxState == kMMCCurve)
        return curve.polyCurves.max.Evaluate(t);
    return curve.polyCurves.min.Evaluate(t) * (1.0f - random) + curve.polyCurves.max.Evaluate(t) * random;
}

template<class TransferFunction>
void MinMaxCurve::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Scalar, "scalar");
    transfer.Transfer(editorCurves.max, "maxCurve");
    transfer.Transfer(editorCurves.min, "minCurve");
    transfer.Transfer(minMaxState, "minMaxState");
    transfer.Align();
    if (transfer.IsReading())
    {
        // The mode is read as its enumeration and picks how the curve evaluates: one outside it
        // loads as the default constant.
        minMaxState = StoredInRangeOr<std::int16_t>(
            minMaxState, kMMCScalar, kMMCTwoConstants, kMMCScalar, "Particle curve mode");
        RebuildOptimized();
    }
}
