#pragma once

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Textures/Texture.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

// The texture class set up for a test on a device that takes 4096-texel sides and any size, and
// the capabilities and texture quality put back as the test found them.
class TextureClassForTests
{
public:
    TextureClassForTests()
        : m_SavedCaps(GetGraphicsCaps())
        , m_Quality(Texture::GetQualityState())
    {
        RegisterClassTableForTests();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npot = 2;
        Texture::InitializeClass();
    }
    ~TextureClassForTests()
    {
        Texture::CleanupClass();
        Texture::SetQualityState(m_Quality);
        GetGraphicsCaps() = m_SavedCaps;
    }

    TextureClassForTests(const TextureClassForTests&) = delete;
    TextureClassForTests& operator=(const TextureClassForTests&) = delete;

private:
    GraphicsCaps m_SavedCaps;
    Texture::QualityState m_Quality;
};
