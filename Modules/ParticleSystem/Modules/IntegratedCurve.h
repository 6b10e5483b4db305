#pragma once

#include "Modules/ParticleSystem/MinMaxCurve.h"

// The integral (or double integral) of one curve, prepared once per closed-form update and read per
// particle: the two-segment form when the curve has one, else the general piecewise form.
class IntegratedCurve
{
public:
    IntegratedCurve(const MinMaxCurve& curve, bool twice)
        : m_Optimized(curve.IsOptimized())
        , m_Twice(twice)
    {
        if (m_Optimized)
        {
            m_OptimizedCurves = curve.polyCurves;
            if (twice)
                m_OptimizedCurves.DoubleIntegrate();
            else
                m_OptimizedCurves.Integrate();
            return;
        }
        BuildCurves(m_Curves, curve.editorCurves, curve.GetScalar(), curve.minMaxState);
        if (twice)
            m_Curves.DoubleIntegrate();
        else
            m_Curves.Integrate();
    }

    // minimum × (1 - r) + maximum × r at t.
    float Evaluate(float t, float r) const
    {
        float lower, upper;
        if (m_Optimized)
        {
            lower = m_Twice ? m_OptimizedCurves.min.EvaluateDoubleIntegrated(t)
                            : m_OptimizedCurves.min.EvaluateIntegrated(t);
            upper = m_Twice ? m_OptimizedCurves.max.EvaluateDoubleIntegrated(t)
                            : m_OptimizedCurves.max.EvaluateIntegrated(t);
        }
        else
        {
            lower = m_Twice ? m_Curves.min.EvaluateDoubleIntegrated(t) : m_Curves.min.EvaluateIntegrated(t);
            upper = m_Twice ? m_Curves.max.EvaluateDoubleIntegrated(t) : m_Curves.max.EvaluateIntegrated(t);
        }
        return lower * (1.0f - r) + upper * r;
    }

private:
    bool m_Optimized;
    bool m_Twice;
    MinMaxOptimizedPolyCurves m_OptimizedCurves;
    MinMaxPolyCurves m_Curves;
};
