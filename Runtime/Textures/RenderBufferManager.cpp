#include "Runtime/Textures/RenderBufferManager.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/TextureSizes.h"

#include <cstdio>

namespace
{
RenderBufferManager* s_RenderBufferManager = nullptr;

const int kTempBufferHideFlags = 61;

// Only textures still alive in memory: a temporary texture destroyed elsewhere is skipped.
RenderTexture* FindTempBuffer(int instanceID)
{
    return dynamic_pptr_cast<RenderTexture>(Object::IDToPointer(instanceID));
}

// A loaded scene starts with no temporary texture left waiting.
void CollectRenderBuffersAfterLoad()
{
    if (s_RenderBufferManager != nullptr)
        s_RenderBufferManager->GarbageCollect(0);
}

// A side of 0 keeps the viewport's, -n divides it by n.
int TempBufferSideFromViewport(int requested, int viewport)
{
    return requested < 0 ? viewport / -requested : viewport;
}
} // namespace

RenderBufferManager::~RenderBufferManager()
{
    Cleanup();
}

RenderTexture* RenderBufferManager::GetTempBuffer(int width, int height, DepthBufferFormat depthFormat,
    RenderTextureFormat colorFormat, unsigned flags, RenderTextureReadWrite readWrite, int antiAliasing)
{
    GfxDevice& device = GetGfxDevice();
    if (colorFormat == RenderTexture::kRTFormatDefault)
        colorFormat = device.GetDefaultRTFormat();
    else if (colorFormat == RenderTexture::kRTFormatDefaultHDR)
        colorFormat = device.GetDefaultHDRRTFormat();
    bool srgb = readWrite == kRTReadWriteSRGB
        || (readWrite == kRTReadWriteDefault && GetActiveColorSpace() == kLinearColorSpace);
    if (colorFormat == device.GetDefaultHDRRTFormat())
        srgb = false;

    const bool cube = (flags & kRBCubemap) != 0;
    if (width > 0 && height > 0)
    {
        if (cube && (!IsPowerOfTwo(width) || width != height))
            return nullptr;
    }
    else
    {
        RectT<int> viewport;
        RenderTexture::CurrentCameraRectQuery query = RenderTexture::GetCurrentCameraRectQuery();
        if (cube || query == nullptr || !query(viewport))
            return nullptr;
        width = TempBufferSideFromViewport(width, viewport.width);
        height = TempBufferSideFromViewport(height, viewport.height);
    }
    if (antiAliasing != 1 && antiAliasing != 2 && antiAliasing != 4 && antiAliasing != 8)
        return nullptr;

    const TextureDimension dimension = cube ? kTexDimCUBE : kTexDim2D;
    const bool markDepth = (flags & kRBMarkDepthSurface) != 0;
    const bool contentsNotNeeded = (flags & kRBContentsNotNeeded) != 0;
    for (std::list<FreeEntry>::iterator it = m_FreeTextures.begin(); it != m_FreeTextures.end(); ++it)
    {
        RenderTexture* texture = FindTempBuffer(it->instanceID);
        if (texture == nullptr || texture->GetDepthFormat() != depthFormat || texture->GetColorFormat() != colorFormat
            || texture->GetDimension() != dimension || texture->GetSRGBReadWrite() != srgb
            || texture->GetAntiAliasing() != antiAliasing || texture->GetMarkDepthSurface() != markDepth
            || texture->GetHeight() != height || texture->GetWidth() != width)
            continue;
        m_FreeTextures.erase(it);
        m_TakenTextures.insert(texture->GetInstanceID());
        texture->GetSettings().Reset();
        texture->GetSettings().m_WrapMode = kTexWrapClamp;
        texture->GetSettings().m_Aniso = 0;
        texture->ApplySettings();
        texture->SetDiscardOnReuse(contentsNotNeeded);
        if (contentsNotNeeded)
            texture->DiscardContents();
        return texture;
    }

    ++m_CreatedCount;
    RenderTexture* texture = VELTO_NEW(RenderTexture, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    texture->SetHideFlags(kTempBufferHideFlags);
    char name[64];
    snprintf(name, sizeof name, "TempBuffer %d %ix%i", m_CreatedCount, width, height);
    texture->SetName(name);
    texture->SetWidth(width);
    texture->SetHeight(height);
    texture->SetColorFormat(colorFormat);
    texture->SetDepthFormat(depthFormat);
    texture->SetDimension(dimension);
    texture->SetSRGBReadWrite(srgb);
    texture->SetAntiAliasing(antiAliasing);
    texture->SetMarkDepthSurface(markDepth);
    texture->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (!contentsNotNeeded)
        texture->Create();
    m_TakenTextures.insert(texture->GetInstanceID());
    return texture;
}

void RenderBufferManager::ReleaseTempBuffer(RenderTexture* texture)
{
    if (texture == nullptr)
        return;
    if (m_TakenTextures.erase(texture->GetInstanceID()) == 0)
    {
        DebugStringToFile("Attempting to release RenderTexture that were not gotten as a temp buffer", 0, __FILE__,
            __LINE__, kLogModeScriptingError, texture->GetInstanceID());
        return;
    }
    m_FreeTextures.push_back(FreeEntry { m_CurrentFrame, texture->GetInstanceID() });
}

void RenderBufferManager::GarbageCollect(int maxAge)
{
    ++m_CurrentFrame;
    for (std::list<FreeEntry>::iterator it = m_FreeTextures.begin(); it != m_FreeTextures.end();)
    {
        const int age = m_CurrentFrame - it->frame;
        if (age <= maxAge && age >= 0)
        {
            ++it;
            continue;
        }
        if (RenderTexture* texture = FindTempBuffer(it->instanceID))
            DestroySingleObject(texture);
        it = m_FreeTextures.erase(it);
    }
}

void RenderBufferManager::Cleanup()
{
    for (int instanceID : m_TakenTextures)
        if (RenderTexture* texture = FindTempBuffer(instanceID))
            DestroySingleObject(texture);
    for (const FreeEntry& entry : m_FreeTextures)
        if (RenderTexture* texture = FindTempBuffer(entry.instanceID))
            DestroySingleObject(texture);
    m_TakenTextures.clear();
    m_FreeTextures.clear();
}

void RenderBufferManager::InitRenderBufferManager()
{
    if (s_RenderBufferManager == nullptr)
        s_RenderBufferManager = VELTO_NEW(RenderBufferManager, kMemRenderer)();
    GlobalCallbacks::Get().afterLoadCleanup.Unregister(&CollectRenderBuffersAfterLoad);
    GlobalCallbacks::Get().afterLoadCleanup.Register(&CollectRenderBuffersAfterLoad);
}

void RenderBufferManager::CleanupRenderBufferManager()
{
    GlobalCallbacks::Get().afterLoadCleanup.Unregister(&CollectRenderBuffersAfterLoad);
    VELTO_DELETE(s_RenderBufferManager, kMemRenderer);
}

RenderBufferManager& GetRenderBufferManager()
{
    return *s_RenderBufferManager;
}

RenderBufferManager* GetRenderBufferManagerPtr()
{
    return s_RenderBufferManager;
}
