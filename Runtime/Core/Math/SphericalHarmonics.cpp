#include "Runtime/Core/Math/SphericalHarmonics.h"

const float SphericalHarmonicsL2::kNormalizationConstants[kCoeffCount]
    = { 0.2820948f, -0.325735f, 0.325735f, -0.325735f, 0.273137f, -0.273137f, 0.0788479f, -0.273137f, 0.136569f };

void SphericalHarmonicsL1::SetZero()
{
    for (float& f : sh)
        f = 0.0f;
}

void SphericalHarmonicsL1::AddWeighted(const SphericalHarmonicsL1& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL1::Shrink(const SphericalHarmonicsL2& source)
{
    for (int c = 0; c < 3; ++c)
    {
        const float* from = source.GetPtr(c);
        float* to = GetPtr(c);
        to[0] = from[0];
        to[1] = from[3];
        to[2] = from[1];
        to[3] = from[2];
    }
}

void SphericalHarmonicsL2::SetZero()
{
    for (float& f : sh)
        f = 0.0f;
}

SphericalHarmonicsL2& SphericalHarmonicsL2::operator+=(const SphericalHarmonicsL2& other)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i];
    return *this;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL2& other, float weight)
{
    for (int i = 0; i < kFloatCount; ++i)
        sh[i] += other.sh[i] * weight;
}

void SphericalHarmonicsL2::AddWeighted(const SphericalHarmonicsL1& other, float weight)
{
    SphericalHarmonicsL2 expanded;
    expanded.Expand(other);
    AddWeighted(expanded, weight);
}

void SphericalHarmonicsL2::Expand(const SphericalHarmonicsL1& source)
{
    for (int c = 0; c < 3; ++c)
    {
        const float* from = source.GetPtr(c);
        float* to = GetPtr(c);
        to[0] = from[0];
        to[1] = from[2] * 2.0f;
        to[2] = from[3] * 2.0f;
        to[3] = from[1] * 2.0f;
        for (int i = 4; i < kCoeffCount; ++i)
            to[i] = 0.0f;
    }
}

void SphericalHarmonicsL2::AddAmbientLight(const ColorRGBAf& color)
{
    sh[0] += color.r;
    sh[9] += color.g;
    sh[18] += color.b;
}

void SphericalHarmonicsL2::EvaluateBasis(const Vector3f& d, float basis[kCoeffCount])
{
    basis[0] = 0.2820948f;
    basis[1] = -d.y * 0.48860252f;
    basis[2] = d.z * 0.48860252f;
    basis[3] = -d.x * 0.48860252f;
    basis[4] = d.x * d.y * 1.0925485f;
    basis[5] = -d.y * d.z * 1.0925485f;
    basis[6] = (d.z * d.z - 0.33333334f) * 0.9461747f;
    basis[7] = -d.x * d.z * 1.0925485f;
    basis[8] = (d.x * d.x - d.y * d.y) * 0.54627424f;
}

void SphericalHarmonicsL2::AddDirectionalLight(const Vector3f& d, const ColorRGBAf& color)
{
    float basis[kCoeffCount];
    EvaluateBasis(d, basis);

    // 16 pi / 17 makes the clamped cosine lobe integrate like the light it stands for.
    const float kScale = 2.956793f;
    const float channels[3] = { color.r * kScale, color.g * kScale, color.b * kScale };
    for (int c = 0; c < 3; ++c)
    {
        float* coefficients = GetPtr(c);
        for (int i = 0; i < kCoeffCount; ++i)
            coefficients[i] += (channels[c] * basis[i]) * kNormalizationConstants[i];
    }
}
