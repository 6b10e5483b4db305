#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/TextureTypes.h"

class GfxDevice;

// The sampler settings of one texture, serialized as "GLTextureSettings", and the user limits on
// anisotropic filtering that every texture's effective level obeys.
struct TextureSettings
{
    int m_FilterMode = kTexFilterBilinear;
    int m_Aniso = 1;
    float m_MipBias = 0.0f;
    int m_WrapMode = kTexWrapRepeat;

    void Reset();
    // Filter mode into 0..2, wrap mode into 0..1.
    void CheckConsistency();
    // 1 when anisotropy is off or filtering is point; else the level inside the user limits.
    int GetAniso() const;

    // One SetTextureParams call on the device.
    void Apply(GfxDevice& device, TextureID texture, TextureDimension dimension, bool hasMipMap,
        TextureColorSpace colorSpace, ShadowSamplingMode shadowSampling, bool unused) const;
    void Apply(TextureID texture, TextureDimension dimension, bool hasMipMap, TextureColorSpace colorSpace,
        ShadowSamplingMode shadowSampling, bool unused) const;

    // A minimum below 1 or a maximum above 16 is reported and stored all the same.
    static void SetAnisoLimits(int minimum, int maximum);
    static void GetAnisoLimits(int& minimum, int& maximum);

    static const char* GetTypeString() { return "GLTextureSettings"; }
    static bool MightContainPPtr() { return false; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_FilterMode, "m_FilterMode");
        transfer.Transfer(m_Aniso, "m_Aniso");
        transfer.Transfer(m_MipBias, "m_MipBias");
        transfer.Transfer(m_WrapMode, "m_WrapMode");
    }
};
