#include "Modules/ParticleSystem/MinMaxCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
bool UsesMinimumCurve(short mode)
{
    return mode == kMMCTwoCurves || mode == kMMCTwoConstants;
}

Vector2f Union(const Vector2f& a, const Vector2f& b)
{
    return Vector2f(std::min(a.x, b.x), std::max(a.y, b.y));
}

// An empty curve stands for the constant 0.
float FirstKeyValue(const AnimationCurve& curve)
{
    return curve.GetKeyCount() == 0 ? 0.0f : curve.GetKey(0).value;
}

// The values a Hermite animation curve takes between its first and last key.
void IncludeCurveExtremes(Vector2f& range, const AnimationCurve& curve)
{
    const int keyCount = curve.GetKeyCount();
    if (keyCount == 0)
        return;
    CalculateMinMax(range, curve.GetKey(0).value);
    for (int i = 0; i + 1 < keyCount; ++i)
    {
        AnimationCurve::Cache cache;
        curve.CalculateCacheData(cache, i, i + 1, 0.0f);
        const float* c = cache.coeff;
        float roots[2];
        const int count = QuadraticPolynomialRootsGeneric(3.0f * c[0], 2.0f * c[1], c[2], roots[0], roots[1]);
        const float start = curve.GetKey(i).time;
        const float end = curve.GetKey(i + 1).time;
        for (int r = 0; r < count; ++r)
            if (roots[r] >= 0.0f && start + roots[r] < end)
                CalculateMinMax(range, Polynomial::EvalSegment(roots[r], c));
        CalculateMinMax(range, curve.GetKey(i + 1).value);
    }
}
} // namespace

void MinMaxOptimizedPolyCurves::Integrate()
{
    max.Integrate();
    min.Integrate();
}

void MinMaxOptimizedPolyCurves::DoubleIntegrate()
{
    max.DoubleIntegrate();
    min.DoubleIntegrate();
}

Vector2f MinMaxOptimizedPolyCurves::FindMinMaxIntegrated() const
{
    return Union(max.FindMinMaxIntegrated(), min.FindMinMaxIntegrated());
}

Vector2f MinMaxOptimizedPolyCurves::FindMinMaxDoubleIntegrated() const
{
    return Union(max.FindMinMaxDoubleIntegrated(), min.FindMinMaxDoubleIntegrated());
}

void MinMaxPolyCurves::Integrate()
{
    max.Integrate();
    min.Integrate();
}

void MinMaxPolyCurves::DoubleIntegrate()
{
    max.DoubleIntegrate();
    min.DoubleIntegrate();
}

Vector2f MinMaxPolyCurves::FindMinMaxIntegrated() const
{
    return Union(max.FindMinMaxIntegrated(), min.FindMinMaxIntegrated());
}

Vector2f MinMaxPolyCurves::FindMinMaxDoubleIntegrated() const
{
    return Union(max.FindMinMaxDoubleIntegrated(), min.FindMinMaxDoubleIntegrated());
}

MinMaxCurve::MinMaxCurve()
    : minMaxState(kMMCScalar)
    , m_Scalar(1.0f)
    , m_Optimized(false)
{
    SetPolynomialCurveToValue(editorCurves.max, polyCurves.max, 1.0f);
    SetPolynomialCurveToValue(editorCurves.min, polyCurves.min, 0.0f);
}

void MinMaxCurve::SetScalar(float scalar)
{
    m_Scalar = scalar;
    RebuildOptimized();
}

void MinMaxCurve::SetMode(MinMaxCurveState mode)
{
    minMaxState = static_cast<std::int16_t>(mode);
    RebuildOptimized();
}

void MinMaxCurve::RebuildOptimized()
{
    m_Optimized = BuildCurves(polyCurves, editorCurves, m_Scalar, minMaxState);
}

Vector2f MinMaxCurve::FindMinMax() const
{
    Vector2f range(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    IncludeCurveExtremes(range, editorCurves.max);
    if (UsesMinimumCurve(minMaxState))
        IncludeCurveExtremes(range, editorCurves.min);
    return Vector2f(range.x * m_Scalar, range.y * m_Scalar);
}

Vector2f MinMaxCurve::FindMinMaxIntegrated() const
{
    if (m_Optimized)
    {
        MinMaxOptimizedPolyCurves integrated = polyCurves;
        integrated.Integrate();
        return integrated.FindMinMaxIntegrated();
    }
    MinMaxPolyCurves integrated;
    BuildCurves(integrated, editorCurves, m_Scalar, minMaxState);
    integrated.Integrate();
    return integrated.FindMinMaxIntegrated();
}

Vector2f MinMaxCurve::FindMinMaxDoubleIntegrated() const
{
    if (m_Optimized)
    {
        MinMaxOptimizedPolyCurves integrated = polyCurves;
        integrated.DoubleIntegrate();
        return integrated.FindMinMaxDoubleIntegrated();
    }
    MinMaxPolyCurves integrated;
    BuildCurves(integrated, editorCurves, m_Scalar, minMaxState);
    integrated.DoubleIntegrate();
    return integrated.FindMinMaxDoubleIntegrated();
}

bool BuildCurves(MinMaxOptimizedPolyCurves& polyCurves, const MinMaxAnimationCurves& curves, float scalar, short mode)
{
    if (!polyCurves.max.BuildOptimizedCurve(curves.max, scalar))
        return false;
    const AnimationCurve& lower = UsesMinimumCurve(mode) ? curves.min : curves.max;
    return polyCurves.min.BuildOptimizedCurve(lower, scalar);
}

void BuildCurves(MinMaxPolyCurves& polyCurves, const MinMaxAnimationCurves& curves, float scalar, short mode)
{
    polyCurves.max.BuildCurve(curves.max, scalar);
    polyCurves.min.BuildCurve(UsesMinimumCurve(mode) ? curves.min : curves.max, scalar);
}

bool CurvesSupportProcedural(const MinMaxAnimationCurves& curves, short mode)
{
    if (!PolynomialCurve::IsValidCurve(curves.max))
        return false;
    return !UsesMinimumCurve(mode) || PolynomialCurve::IsValidCurve(curves.min);
}

float EvaluateWithoutOptimizedForm(const MinMaxCurve& curve, float t, float random)
{
    const float scalar = curve.GetScalar();
    if (curve.minMaxState == kMMCTwoConstants)
        return scalar * FirstKeyValue(curve.editorCurves.min) * (1.0f - random)
            + scalar * FirstKeyValue(curve.editorCurves.max) * random;
    const float upper = curve.editorCurves.max.EvaluateWithoutCache(t) * scalar;
    if (curve.minMaxState == kMMCTwoCurves)
        return curve.editorCurves.min.EvaluateWithoutCache(t) * scalar * (1.0f - random) + upper * random;
    return upper;
}
