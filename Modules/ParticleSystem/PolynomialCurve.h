#pragma once

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Vector2.h"

// One cubic segment: ((c0 x + c1) x + c2) x + c3, x measured from the segment's start.
struct Polynomial
{
    float coeff[4];

    static float EvalSegment(float x, const float* c) { return ((c[0] * x + c[1]) * x + c[2]) * x + c[3]; }
};

// Two cubic segments split at one time: what a curve of at most three keys spanning 0 to 1 needs.
// Per-particle evaluation uses this form; its values already carry the curve's scalar.
struct OptimizedPolynomialCurve
{
    enum
    {
        kSegmentCount = 2
    };

    Polynomial segments[kSegmentCount];
    float timeValue; // split time
    float integrationOffset; // after DoubleIntegrate: the integral of segment 0 over 0 .. split time

    OptimizedPolynomialCurve();

    // False (and this left as it was) when the curve does not fit two segments.
    bool BuildOptimizedCurve(const AnimationCurve& curve, float scale);
    // Inline: particles evaluate their curves one by one, every step.
    float Evaluate(float t) const
    {
        // The segment picked by selects rather than a branch: particles of every age pass here in
        // turn, so the split is no pattern a branch predictor could learn. Each coefficient is picked
        // on its own from both segments, with no address computed from the pick, so the compiler
        // keeps both segments in registers across a loop over particles.
        const bool first = t <= timeValue;
        const float* a = segments[0].coeff;
        const float* b = segments[1].coeff;
        const float picked[4] = { first ? a[0] : b[0], first ? a[1] : b[1], first ? a[2] : b[2], first ? a[3] : b[3] };
        return Polynomial::EvalSegment(t - (first ? 0.0f : timeValue), picked);
    }
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;
};

// Up to eight segments with integral caches: the analytic form behind bounds and closed-form simulation.
struct PolynomialCurve
{
    enum
    {
        kMaxSegmentCount = 8
    };

    Polynomial segments[kMaxSegmentCount];
    float integrationCache[kMaxSegmentCount];
    float doubleIntegrationCache[kMaxSegmentCount];
    float times[kMaxSegmentCount]; // segment end times; the last ends at 1.01
    int segmentCount;

    PolynomialCurve();

    void BuildCurve(const AnimationCurve& curve, float scale);
    static bool IsValidCurve(const AnimationCurve& curve);
    void Integrate();
    void DoubleIntegrate();
    float EvaluateIntegrated(float t) const;
    float EvaluateDoubleIntegrated(float t) const;
    Vector2f FindMinMaxIntegrated() const;
    Vector2f FindMinMaxDoubleIntegrated() const;

private:
    void CalculateIntegrationCache();
};

// At most three keys, spanning 0 to 1 when there are two or three.
bool IsValidPolynomialCurve(const AnimationCurve& curve);
void SetPolynomialCurveToValue(AnimationCurve& curve, OptimizedPolynomialCurve& poly, float value);
void SetPolynomialCurveToLinear(AnimationCurve& curve, OptimizedPolynomialCurve& poly);
void ConstrainToPolynomialCurve(AnimationCurve& curve);
void CalculateMinMax(Vector2f& range, float value);

int QuadraticPolynomialRootsGeneric(float a, float b, float c, float& r0, float& r1);
int CubicPolynomialRootsGeneric(float* roots, double a, double b, double c, double d);
