#include "Runtime/Player/Cursors.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <cmath>

namespace Cursors
{
namespace
{
CursorServices* s_Services = nullptr;

// Two hotspots name the same cursor when they differ by at most this on both axes.
const float kHotspotTolerance = 0.000001f;

bool SameHotspot(const Vector2f& a, const Vector2f& b)
{
    return std::fabs(a.x - b.x) <= kHotspotTolerance && std::fabs(a.y - b.y) <= kHotspotTolerance;
}
} // namespace

void SetCursorServices(CursorServices* services)
{
    s_Services = services;
}

CursorServices* GetCursorServices()
{
    return s_Services;
}

template<class CursorType>
CursorManager<CursorType>* CursorManager<CursorType>::s_Instance = nullptr;

template<class CursorType>
CursorManager<CursorType>& CursorManager<CursorType>::Instance()
{
    if (s_Instance == nullptr)
        s_Instance = VELTO_NEW(CursorManager, kMemManager)();
    return *s_Instance;
}

template<class CursorType>
void CursorManager<CursorType>::Cleanup()
{
    VELTO_DELETE(s_Instance, kMemManager);
    s_Instance = nullptr;
}

template class CursorManager<VeltoCursor<int>>;

void InitializeCursors(Texture2D* texture, Vector2f hotspot)
{
    if (texture == nullptr || s_Services == nullptr)
        return;
    PlayerCursorManager& manager = PlayerCursorManager::Instance();
    manager.m_DefaultCursor = VeltoCursor<int>(0, s_Services->GetTextureInstanceID(*texture), hotspot);
    manager.m_CurrentCursor = manager.m_DefaultCursor;
}

void SetCursor(Texture2D* texture, Vector2f hotspot, CursorMode)
{
    PlayerCursorManager& manager = PlayerCursorManager::Instance();
    if (texture == nullptr || s_Services == nullptr)
    {
        manager.m_CurrentCursor = manager.m_DefaultCursor;
        return;
    }

    const int key = s_Services->GetUnscaledTextureID(*texture);
    PlayerCursorManager::CursorCache::iterator found = manager.m_Cache.find(key);
    if (found != manager.m_Cache.end())
    {
        if (SameHotspot(found->second.hotspot, hotspot))
        {
            manager.m_CurrentCursor = found->second;
            return;
        }
        manager.m_Cache.erase(found);
    }
    const VeltoCursor<int> cursor(0, s_Services->GetTextureInstanceID(*texture), hotspot);
    manager.m_Cache.insert(std::make_pair(key, cursor));
    manager.m_CurrentCursor = cursor;
}

Texture2D* GetSoftwareCursor()
{
    const int texture = PlayerCursorManager::Instance().m_CurrentCursor.textureInstanceID;
    if (texture == 0 || s_Services == nullptr)
        return nullptr;
    return s_Services->ResolveTexture(texture);
}

Vector2f GetCursorHotspot()
{
    return PlayerCursorManager::Instance().m_CurrentCursor.hotspot;
}

void RenderSoftwareCursor()
{
    Texture2D* texture = GetSoftwareCursor();
    if (texture == nullptr || !s_Services->GetShowCursor())
        return;

    s_Services->BeginScreenDrawing();
    const Vector2f mouse = s_Services->GetMousePosition();
    const Vector2f hotspot = GetCursorHotspot();
    // The texture is drawn from its top-left corner downwards, hence the negative height.
    const Rectf rect(std::trunc(mouse.x - hotspot.x), std::trunc(mouse.y + hotspot.y),
        static_cast<float>(s_Services->GetGLWidth(*texture)), -static_cast<float>(s_Services->GetGLHeight(*texture)));
    s_Services->DrawGUITexture(rect, *texture, ColorRGBA32(128, 128, 128, 128));
    s_Services->EndScreenDrawing();
}

void CleanupCursors()
{
    PlayerCursorManager::Cleanup();
}
} // namespace Cursors
