#pragma once

#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Vector3.h"

class SphericalHarmonicsL2;

// Order-1 probe: per channel (r, g, b) the constant, then the linear terms in x, y, z order of the L2
// coefficients 3, 1, 2.
class SphericalHarmonicsL1
{
public:
    enum
    {
        kCoeffCount = 4,
        kFloatCount = 12
    };

    float sh[kFloatCount];

    void SetZero();
    void AddWeighted(const SphericalHarmonicsL1& other, float weight);
    // Copies coefficients 0, 3, 1, 2 of each channel, without scaling.
    void Shrink(const SphericalHarmonicsL2& source);

    float* GetPtr(int channel) { return sh + channel * kCoeffCount; }
    const float* GetPtr(int channel) const { return sh + channel * kCoeffCount; }
};

// Order-2 probe: nine coefficients of red, then green, then blue, in the real basis order constant;
// y, z, x; xy, yz, 3z^2 - 1, xz, x^2 - y^2.
class SphericalHarmonicsL2
{
public:
    enum
    {
        kCoeffCount = 9,
        kFloatCount = 27
    };

    // Basis normalisations already multiplied by the cosine-lobe band factors 1, 2/3 and 1/4.
    static const float kNormalizationConstants[kCoeffCount];

    float sh[kFloatCount];

    void SetZero();
    SphericalHarmonicsL2& operator+=(const SphericalHarmonicsL2& other);
    void AddWeighted(const SphericalHarmonicsL2& other, float weight);
    void AddWeighted(const SphericalHarmonicsL1& other, float weight);
    void Expand(const SphericalHarmonicsL1& source);
    void AddAmbientLight(const ColorRGBAf& color);
    // direction must have unit length.
    void AddDirectionalLight(const Vector3f& direction, const ColorRGBAf& color);
    // The nine basis functions of a unit direction, in coefficient order.
    static void EvaluateBasis(const Vector3f& direction, float basis[kCoeffCount]);

    float* GetPtr(int channel) { return sh + channel * kCoeffCount; }
    const float* GetPtr(int channel) const { return sh + channel * kCoeffCount; }

    static const char* GetTypeString() { return "SphericalHarmonicsL2"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        static const char* const kNames[kFloatCount]
            = { "sh[ 0]", "sh[ 1]", "sh[ 2]", "sh[ 3]", "sh[ 4]", "sh[ 5]", "sh[ 6]", "sh[ 7]", "sh[ 8]", "sh[ 9]",
                  "sh[10]", "sh[11]", "sh[12]", "sh[13]", "sh[14]", "sh[15]", "sh[16]", "sh[17]", "sh[18]", "sh[19]",
                  "sh[20]", "sh[21]", "sh[22]", "sh[23]", "sh[24]", "sh[25]", "sh[26]" };
        for (int i = 0; i < kFloatCount; ++i)
            transfer.Transfer(sh[i], kNames[i]);
    }
};
