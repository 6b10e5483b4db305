#include "Modules/ParticleSystem/PolynomialCurve.h"

#include "Runtime/Lighting/LightProbeData.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
const float kLastSegmentEnd = 1.01f;

void ClearPolynomial(Polynomial& p)
{
    p.coeff[0] = p.coeff[1] = p.coeff[2] = p.coeff[3] = 0.0f;
}

void SetConstant(Polynomial& p, float value)
{
    ClearPolynomial(p);
    p.coeff[3] = value;
}

// The Hermite cubic between keys left and right, x measured from the left key.
void SetHermite(Polynomial& p, const AnimationCurve& curve, int left, int right)
{
    AnimationCurve::Cache cache;
    curve.CalculateCacheData(cache, left, right, 0.0f);
    for (int c = 0; c < 4; ++c)
        p.coeff[c] = cache.coeff[c];
}

void ScalePolynomial(Polynomial& p, float scale)
{
    for (float& c : p.coeff)
        c *= scale;
}

void IntegratePolynomial(Polynomial& p)
{
    p.coeff[0] /= 4.0f;
    p.coeff[1] /= 3.0f;
    p.coeff[2] /= 2.0f;
}

void DoubleIntegratePolynomial(Polynomial& p)
{
    p.coeff[0] /= 20.0f;
    p.coeff[1] /= 12.0f;
    p.coeff[2] /= 6.0f;
    p.coeff[3] /= 2.0f;
}

float EvalIntegral(const Polynomial& integrated, float x)
{
    return Polynomial::EvalSegment(x, integrated.coeff) * x;
}

// Extremes of one integrated segment over [start, end): the roots of its derivative, and the end.
void IncludeIntegratedSegment(Vector2f& range, const Polynomial& integrated, float start, float end, float base)
{
    const float* c = integrated.coeff;
    float roots[3];
    const int count = CubicPolynomialRootsGeneric(roots, 4.0 * c[0], 3.0 * c[1], 2.0 * c[2], c[3]);
    for (int i = 0; i < count; ++i)
    {
        const float x = roots[i];
        if (x >= 0.0f && start + x < std::min(end, 1.0f))
            CalculateMinMax(range, base + EvalIntegral(integrated, x));
    }
    // The last segment runs on to 1.01 for evaluation; its extremes count only up to 1.
    CalculateMinMax(range, base + EvalIntegral(integrated, std::max(std::min(end, 1.0f) - start, 0.0f)));
}
} // namespace

OptimizedPolynomialCurve::OptimizedPolynomialCurve()
    : timeValue(1.0f)
    , integrationOffset(0.0f)
{
    ClearPolynomial(segments[0]);
    ClearPolynomial(segments[1]);
}

bool OptimizedPolynomialCurve::BuildOptimizedCurve(const AnimationCurve& curve, float scale)
{
    if (!IsValidPolynomialCurve(curve))
        return false;
    timeValue = 1.0f;
    integrationOffset = 0.0f;
    ClearPolynomial(segments[0]);
    ClearPolynomial(segments[1]);

    const int keyCount = curve.GetKeyCount();
    if (keyCount == 0)
        return true;
    if (keyCount == 1)
    {
        segments[0].coeff[3] = segments[1].coeff[3] = curve.GetKey(0).value * scale;
        return true;
    }
    float segmentStart[kSegmentCount];
    for (int i = 0; i < kSegmentCount; ++i)
    {
        if (i + 1 < keyCount)
        {
            SetHermite(segments[i], curve, i, i + 1);
            segmentStart[i] = curve.GetKey(i).time;
        }
        else
        {
            segments[i] = segments[0];
            segmentStart[i] = 1.0f;
        }
    }
    ScalePolynomial(segments[0], scale);
    ScalePolynomial(segments[1], scale);
    timeValue = segmentStart[1];
    return true;
}

void OptimizedPolynomialCurve::Integrate()
{
    IntegratePolynomial(segments[0]);
    IntegratePolynomial(segments[1]);
}

void OptimizedPolynomialCurve::DoubleIntegrate()
{
    Polynomial first = segments[0];
    IntegratePolynomial(first);
    integrationOffset = EvalIntegral(first, timeValue);
    DoubleIntegratePolynomial(segments[0]);
    DoubleIntegratePolynomial(segments[1]);
}

float OptimizedPolynomialCurve::EvaluateIntegrated(float t) const
{
    const float a = std::min(t, timeValue);
    const float b = std::max(t - timeValue, 0.0f);
    return Polynomial::EvalSegment(a, segments[0].coeff) * a + Polynomial::EvalSegment(b, segments[1].coeff) * b;
}

float OptimizedPolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    const float a = std::min(t, timeValue);
    const float b = std::max(t - timeValue, 0.0f);
    return Polynomial::EvalSegment(a, segments[0].coeff) * a * a + Polynomial::EvalSegment(b, segments[1].coeff) * b * b
        + integrationOffset * b;
}

Vector2f OptimizedPolynomialCurve::FindMinMaxIntegrated() const
{
    Vector2f range(0.0f, 0.0f);
    IncludeIntegratedSegment(range, segments[0], 0.0f, timeValue, 0.0f);
    IncludeIntegratedSegment(range, segments[1], timeValue, 1.0f, EvalIntegral(segments[0], timeValue));
    return range;
}

Vector2f OptimizedPolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    Vector2f range(0.0f, 0.0f);
    for (int i = 1; i <= 20; ++i)
        CalculateMinMax(range, EvaluateDoubleIntegrated(i * 0.05f));
    return range;
}

PolynomialCurve::PolynomialCurve()
    : segmentCount(1)
{
    for (int i = 0; i < kMaxSegmentCount; ++i)
    {
        ClearPolynomial(segments[i]);
        integrationCache[i] = doubleIntegrationCache[i] = 0.0f;
        times[i] = 0.0f;
    }
    times[0] = kLastSegmentEnd;
}

void PolynomialCurve::BuildCurve(const AnimationCurve& curve, float scale)
{
    *this = PolynomialCurve();
    const int keyCount = curve.GetKeyCount();
    if (keyCount == 0)
        return;
    if (keyCount == 1)
    {
        segments[0].coeff[3] = curve.GetKey(0).value * scale;
        return;
    }
    // Curves too long for eight segments keep their first eight; such curves never take the
    // analytic path (IsValidCurve), this only keeps the build inside its arrays.
    int count = 0;
    const AnimationCurve::Keyframe& first = curve.GetKey(0);
    if (first.time != 0.0f)
    {
        SetConstant(segments[count], first.value);
        times[count++] = first.time;
    }
    for (int i = 0; i + 1 < keyCount && count < kMaxSegmentCount; ++i)
    {
        SetHermite(segments[count], curve, i, i + 1);
        times[count++] = curve.GetKey(i + 1).time;
    }
    const AnimationCurve::Keyframe& last = curve.GetKey(keyCount - 1);
    if (last.time != 1.0f && count < kMaxSegmentCount)
    {
        SetConstant(segments[count], last.value);
        times[count++] = last.time;
    }
    segmentCount = count;
    times[count - 1] = kLastSegmentEnd;
    for (int i = 0; i < count; ++i)
        ScalePolynomial(segments[i], scale);
}

bool PolynomialCurve::IsValidCurve(const AnimationCurve& curve)
{
    const int keyCount = curve.GetKeyCount();
    if (keyCount == 0)
        return true;
    const int needed
        = keyCount - (curve.GetKey(0).time == 0.0f ? 1 : 0) + (curve.GetKey(keyCount - 1).time != 1.0f ? 1 : 0);
    return needed <= kMaxSegmentCount;
}

void PolynomialCurve::CalculateIntegrationCache()
{
    integrationCache[0] = 0.0f;
    float start = 0.0f;
    for (int i = 1; i < segmentCount; ++i)
    {
        Polynomial integrated = segments[i - 1];
        IntegratePolynomial(integrated);
        integrationCache[i] = integrationCache[i - 1] + EvalIntegral(integrated, times[i - 1] - start);
        start = times[i - 1];
    }
}

void PolynomialCurve::Integrate()
{
    CalculateIntegrationCache();
    for (int i = 0; i < segmentCount; ++i)
        IntegratePolynomial(segments[i]);
}

void PolynomialCurve::DoubleIntegrate()
{
    CalculateIntegrationCache();
    for (int i = 0; i < segmentCount; ++i)
        DoubleIntegratePolynomial(segments[i]);
    float value = 0.0f;
    float start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        doubleIntegrationCache[i] = value;
        const float length = std::max(times[i] - start, 0.0f);
        value += length * integrationCache[i] + Polynomial::EvalSegment(length, segments[i].coeff) * length * length;
        start = times[i];
    }
}

float PolynomialCurve::EvaluateIntegrated(float t) const
{
    float start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        if (times[i] >= t)
        {
            const float x = t - start;
            return integrationCache[i] + Polynomial::EvalSegment(x, segments[i].coeff) * x;
        }
        start = times[i];
    }
    return 1.0f;
}

float PolynomialCurve::EvaluateDoubleIntegrated(float t) const
{
    float start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        if (times[i] >= t || i + 1 == segmentCount)
        {
            const float x = t - start;
            return doubleIntegrationCache[i] + x * integrationCache[i]
                + Polynomial::EvalSegment(x, segments[i].coeff) * x * x;
        }
        start = times[i];
    }
    return 0.0f;
}

Vector2f PolynomialCurve::FindMinMaxIntegrated() const
{
    Vector2f range(0.0f, 0.0f);
    float start = 0.0f;
    for (int i = 0; i < segmentCount; ++i)
    {
        IncludeIntegratedSegment(range, segments[i], start, times[i], integrationCache[i]);
        start = times[i];
    }
    return range;
}

Vector2f PolynomialCurve::FindMinMaxDoubleIntegrated() const
{
    Vector2f range(0.0f, 0.0f);
    for (int i = 1; i <= 20; ++i)
        CalculateMinMax(range, EvaluateDoubleIntegrated(i * 0.05f));
    return range;
}

bool IsValidPolynomialCurve(const AnimationCurve& curve)
{
    const int keyCount = curve.GetKeyCount();
    if (keyCount > 3)
        return false;
    if (keyCount < 2)
        return true;
    return std::fabs(curve.GetKey(0).time) <= 0.0001f && std::fabs(curve.GetKey(keyCount - 1).time - 1.0f) <= 0.0001f;
}

namespace
{
void SetTwoKeys(AnimationCurve& curve, float v0, float outSlope0, float v1, float inSlope1)
{
    AnimationCurve::Keyframe keys[2] = { AnimationCurve::Keyframe(0.0f, v0), AnimationCurve::Keyframe(1.0f, v1) };
    keys[0].outSlope = outSlope0;
    keys[1].inSlope = inSlope1;
    curve.Assign(keys, keys + 2);
    curve.StripInvalidKeys();
    curve.InvalidateCache();
}
} // namespace

void SetPolynomialCurveToValue(AnimationCurve& curve, OptimizedPolynomialCurve& poly, float value)
{
    SetTwoKeys(curve, value, 0.0f, value, 0.0f);
    poly.BuildOptimizedCurve(curve, 1.0f);
}

void SetPolynomialCurveToLinear(AnimationCurve& curve, OptimizedPolynomialCurve& poly)
{
    SetTwoKeys(curve, 0.0f, 1.0f, 1.0f, 1.0f);
    poly.BuildOptimizedCurve(curve, 1.0f);
}

void ConstrainToPolynomialCurve(AnimationCurve& curve)
{
    if (curve.GetKeyCount() > 3)
        curve.RemoveKeys(3, curve.GetKeyCount());
    if (curve.GetKeyCount() >= 2)
    {
        curve.GetKey(0).time = 0.0f;
        curve.GetKey(curve.GetKeyCount() - 1).time = 1.0f;
        curve.InvalidateCache();
    }
}

void CalculateMinMax(Vector2f& range, float value)
{
    range.x = std::min(range.x, value);
    range.y = std::max(range.y, value);
}

int QuadraticPolynomialRootsGeneric(float a, float b, float c, float& r0, float& r1)
{
    if (std::fabs(a) < 0.00001f)
    {
        if (std::fabs(b) > 0.00001f)
        {
            r0 = -c / b;
            return 1;
        }
        return 0;
    }
    const float disc = b * b - 4.0f * a * c;
    if (disc < 0.0f)
        return 0;
    const float root = std::sqrt(disc);
    r0 = (0.5f / a) * (root - b);
    r1 = (0.5f / a) * (-root - b);
    return 2;
}

int CubicPolynomialRootsGeneric(float* roots, double a, double b, double c, double d)
{
    if (std::fabs(a) < 0.0001)
        return QuadraticPolynomialRootsGeneric(
            static_cast<float>(b), static_cast<float>(c), static_cast<float>(d), roots[0], roots[1]);
    const double r = CubicPolynomialRoot(b / a, c / a, d / a);
    roots[0] = static_cast<float>(r);
    return 1
        + QuadraticPolynomialRootsGeneric(static_cast<float>(a), static_cast<float>(b + a * r),
            static_cast<float>(c + b * r + a * r * r), roots[1], roots[2]);
}
