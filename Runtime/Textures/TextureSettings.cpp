#include "Runtime/Textures/TextureSettings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GfxDevice.h"

#include <algorithm>

namespace
{
int s_UserMinAniso = 1;
int s_UserMaxAniso = 16;
} // namespace

void TextureSettings::Reset()
{
    *this = TextureSettings();
}

void TextureSettings::CheckConsistency()
{
    m_FilterMode = std::min(std::max(m_FilterMode, 0), 2);
    m_WrapMode = std::min(std::max(m_WrapMode, 0), 1);
}

int TextureSettings::GetAniso() const
{
    if (m_Aniso == 0 || m_FilterMode == kTexFilterNearest)
        return 1;
    if (m_Aniso < s_UserMinAniso)
        return s_UserMinAniso;
    return std::min(m_Aniso, s_UserMaxAniso);
}

void TextureSettings::Apply(GfxDevice& device, TextureID texture, TextureDimension dimension, bool hasMipMap,
    TextureColorSpace colorSpace, ShadowSamplingMode shadowSampling, bool) const
{
    // The stored modes come from game files: the device only ever sees modes it knows, whether or
    // not the load ran the consistency check.
    TextureSettings checked = *this;
    checked.CheckConsistency();
    device.SetTextureParams(texture, dimension, static_cast<TextureFilterMode>(checked.m_FilterMode),
        static_cast<TextureWrapMode>(checked.m_WrapMode), checked.GetAniso(), m_MipBias, hasMipMap, colorSpace,
        shadowSampling);
}

void TextureSettings::Apply(TextureID texture, TextureDimension dimension, bool hasMipMap, TextureColorSpace colorSpace,
    ShadowSamplingMode shadowSampling, bool unused) const
{
    if (GfxDevice* device = GetUncheckedGfxDevice())
        Apply(*device, texture, dimension, hasMipMap, colorSpace, shadowSampling, unused);
}

void TextureSettings::SetAnisoLimits(int minimum, int maximum)
{
    if (minimum < 1)
        AssertString("gUserMinAniso < 1");
    if (maximum > 16)
        AssertString("gUserMaxAniso > 16");
    s_UserMinAniso = minimum;
    s_UserMaxAniso = maximum;
}

void TextureSettings::GetAnisoLimits(int& minimum, int& maximum)
{
    minimum = s_UserMinAniso;
    maximum = s_UserMaxAniso;
}
