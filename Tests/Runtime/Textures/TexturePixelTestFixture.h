#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <vector>

// Textures on the recording device with the class table of the tests; the textures made are
// destroyed and the capabilities restored afterwards.
class TexturePixelTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        RegisterClassTableForTests();
        m_SavedCaps = GetGraphicsCaps();
        GetGraphicsCaps().maxTextureSize = 4096;
        GetGraphicsCaps().npot = 2;
        Texture::InitializeClass();
    }
    void TearDown() override
    {
        for (Texture2D* texture : m_Textures)
            DestroySingleObject(texture);
        Texture::CleanupClass();
        GetGraphicsCaps() = m_SavedCaps;
        GfxDeviceTest::TearDown();
    }
    // A reset texture with no pixels yet.
    Texture2D& MakeTexture()
    {
        Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        texture->Reset();
        m_Textures.push_back(texture);
        return *texture;
    }

    std::vector<Texture2D*> m_Textures;
    GraphicsCaps m_SavedCaps;
};
