#include "Platform/TV/Player/SuperSizeRenderState.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/TextureTypes.h"
#include "Runtime/Textures/Texture.h"

#include <cmath>

namespace
{
const int kMaxAnisotropy = 16;

Camera* SavedCamera(const SavedCameraData& saved)
{
    Object* object = Object::IDToPointer(saved.instanceID);
    return object != nullptr && object->IsDerivedFrom(kClassIDCamera) ? static_cast<Camera*>(object) : nullptr;
}
} // namespace

SuperSizeRenderState::SuperSizeRenderState(int superSize)
    : m_SuperSize(superSize)
    , m_Cameras(kMemTempAlloc)
    , m_Textures(kMemTempAlloc)
{
    if (RenderManager* manager = GetRenderManagerPtr())
        for (const PPtr<Camera>& entry : manager->GetOnscreenCameras())
            if (Camera* camera = entry)
            {
                SavedCameraData saved = { camera->GetInstanceID(), camera->GetNormalizedViewportRect(),
                    camera->GetProjectionMatrix(), camera->IsImplicitProjectionMatrix() };
                m_Cameras.push_back(saved);
            }

    const float bias = -1.0f - std::log2(static_cast<float>(superSize));
    dynamic_array<Object*> textures(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDTexture, textures);
    for (Object* object : textures)
    {
        Texture& texture = static_cast<Texture&>(*object);
        SavedTextureData saved = { texture.GetInstanceID(), texture.GetSettings().m_MipBias };
        m_Textures.push_back(saved);
        if (texture.HasMipMap() && texture.GetSettings().m_FilterMode == kTexFilterTrilinear)
            texture.SetMipMapBias(saved.mipMapBias + bias);
    }
    Texture::GetGlobalAnisoLimits(m_AnisoMinimum, m_AnisoMaximum);
    Texture::SetGlobalAnisoLimits(kMaxAnisotropy, kMaxAnisotropy);
}

SuperSizeRenderState::~SuperSizeRenderState()
{
    Restore();
}

void SuperSizeRenderState::OffsetCamerasForTile(int column, int row)
{
    const float s = static_cast<float>(m_SuperSize);
    for (const SavedCameraData& saved : m_Cameras)
    {
        Camera* camera = SavedCamera(saved);
        if (camera == nullptr)
            continue;
        camera->SetNormalizedViewportRect(saved.normalizedViewport);
        const Rectf rect = camera->GetCameraRect(true);
        if (rect.width <= 0.0f || rect.height <= 0.0f)
            continue;
        const float dx = (column / s - 0.5f) / (0.5f * rect.width);
        const float dy = (row / s - 0.5f) / (0.5f * rect.height);
        Matrix4x4f projection = saved.projection;
        if (camera->GetOrthographic())
        {
            projection.Get(0, 3) -= dx;
            projection.Get(1, 3) -= dy;
        }
        else
        {
            projection.Get(0, 2) += dx;
            projection.Get(1, 2) += dy;
        }
        camera->SetProjectionMatrix(projection);
    }
}

void SuperSizeRenderState::Restore()
{
    Texture::SetGlobalAnisoLimits(m_AnisoMinimum, m_AnisoMaximum);
    for (const SavedTextureData& saved : m_Textures)
    {
        Object* object = Object::IDToPointer(saved.instanceID);
        if (object != nullptr && object->IsDerivedFrom(kClassIDTexture))
            static_cast<Texture*>(object)->SetMipMapBias(saved.mipMapBias);
    }
    for (const SavedCameraData& saved : m_Cameras)
    {
        Camera* camera = SavedCamera(saved);
        if (camera == nullptr)
            continue;
        camera->SetNormalizedViewportRect(saved.normalizedViewport);
        if (saved.implicitProjection)
            camera->ResetProjectionMatrix();
        else
            camera->SetProjectionMatrix(saved.projection);
    }
}
