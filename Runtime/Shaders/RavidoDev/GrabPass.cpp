#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Shaders/RavidoDev/Pass.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"

#include <utility>
#include <vector>

namespace RavidoDev
{
namespace
{
// The screen copies made since the render loop last cleared them.
struct GrabPassState
{
    RenderTexture* unnamed = nullptr;
    std::vector<std::pair<int, RenderTexture*>> named;
};

GrabPassState& GetGrabPassState()
{
    static GrabPassState state;
    return state;
}

RenderTexture* TakeGrabTexture(int width, int height)
{
    RenderBufferManager* pool = GetRenderBufferManagerPtr();
    if (pool == nullptr)
        return nullptr;
    RenderTexture* texture = pool->GetTempBuffer(
        width, height, kDepthFormat24, RenderTexture::kRTFormatDefault, 0, kRTReadWriteDefault, 1);
    if (texture != nullptr)
        texture->SetName("GrabPass Temp");
    return texture;
}

void ReleaseGrabTexture(RenderTexture* texture)
{
    // Most frames grab nothing: the pool is looked for only with a texture to hand back.
    if (texture == nullptr)
        return;
    if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
        pool->ReleaseTempBuffer(texture);
}
} // namespace

void Pass::ApplyGrabPass(ShaderPassContext& context)
{
    RenderTexture::CurrentCameraRectQuery cameraRect = RenderTexture::GetCurrentCameraRectQuery();
    RectT<int> rect;
    if (cameraRect == nullptr || !cameraRect(rect))
        return;
    int width = rect.width, height = rect.height;
    if (RenderTexture* active = RenderTexture::GetActive())
    {
        width = active->GetWidth();
        height = active->GetHeight();
    }

    GrabPassState& state = GetGrabPassState();
    RenderTexture* texture = nullptr;
    bool fill = true;
    if (!m_GrabTextureName.IsValid())
    {
        ReleaseGrabTexture(state.unnamed);
        state.unnamed = TakeGrabTexture(width, height);
        texture = state.unnamed;
    }
    else
    {
        for (const std::pair<int, RenderTexture*>& entry : state.named)
        {
            if (entry.first == m_GrabTextureName.index)
            {
                texture = entry.second;
                fill = false;
            }
        }
        if (texture == nullptr)
        {
            texture = TakeGrabTexture(width, height);
            if (texture != nullptr)
                state.named.push_back(std::make_pair(m_GrabTextureName.index, texture));
        }
    }
    if (texture == nullptr)
        return;
    if (fill)
    {
        texture->GrabPixels(rect.x, rect.y, rect.width, rect.height);
        texture->CorrectVerticalTexelSize(false);
    }
    texture->SetFilterMode(1);
    const FastPropertyName name
        = m_GrabTextureName.IsValid() ? m_GrabTextureName : FastPropertyName(kSLPropGrabTexture);
    context.properties.SetTexture(name, texture);
}

void ClearGrabPassFrameState()
{
    GrabPassState& state = GetGrabPassState();
    ReleaseGrabTexture(state.unnamed);
    state.unnamed = nullptr;
    for (const std::pair<int, RenderTexture*>& entry : state.named)
        ReleaseGrabTexture(entry.second);
    state.named.clear();
}

void Pass::DidClearAllTempRenderTextures()
{
    GrabPassState& state = GetGrabPassState();
    state.unnamed = nullptr;
    state.named.clear();
}
} // namespace RavidoDev
