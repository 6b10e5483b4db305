#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <vector>

// A recording device that can render to textures of every format, and render textures made for
// the test and destroyed after it.
class RenderTextureTest : public GfxDeviceTest
{
protected:
    void SetUp() override
    {
        GfxDeviceTest::SetUp();
        RegisterClassTableForTests();
        m_SavedCaps = GetGraphicsCaps();
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.hasRenderToTexture = true;
        caps.maxRenderTextureSize = 4096;
        caps.npotRT = 2;
        caps.hasRenderToCubemap = true;
        caps.hasRenderTextureMipMaps = true;
        caps.hasMultiSample = true;
        caps.hasMultiSampleAutoResolve = false;
        caps.hasNativeDepthTexture = false;
        caps.hasNativeShadowMap = false;
        for (bool& supported : caps.supportsRenderTextureFormat)
            supported = true;
        Texture::InitializeClass();
        m_SavedQuery = RenderTexture::GetCurrentCameraRectQuery();
        RenderTexture::SetCurrentCameraRectQuery(nullptr);
    }

    void TearDown() override
    {
        RenderTexture::SetCurrentCameraRectQuery(m_SavedQuery);
        for (RenderTexture* texture : m_Textures)
            DestroySingleObject(texture);
        Texture::CleanupClass();
        GetGraphicsCaps() = m_SavedCaps;
        GfxDeviceTest::TearDown();
    }

    RenderTexture& Make(int width = 256, int height = 256)
    {
        RenderTexture* texture = VELTO_NEW(RenderTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(texture);
        texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        texture->SetWidth(width);
        texture->SetHeight(height);
        m_Textures.push_back(texture);
        return *texture;
    }

    std::vector<RenderTexture*> m_Textures;
    GraphicsCaps m_SavedCaps;
    RenderTexture::CurrentCameraRectQuery m_SavedQuery = nullptr;
};
