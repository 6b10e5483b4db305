#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Math/Color.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Core/Math/Vector2.h"

#include <functional>
#include <map>

class Texture2D;

// The player has no hardware cursor: a cursor the game sets is a texture drawn on top of every
// frame at the mouse position.
namespace Cursors
{
// Accepted from scripts and not used: the cursor is always drawn in software.
enum CursorMode
{
    kCursorModeAuto = 0,
    kCursorModeForceSoftware = 1
};

// What the cursor needs of textures, the screen, input and the graphics device. Installed by the
// player once those exist; without it no cursor can be set or drawn.
class CursorServices
{
public:
    virtual ~CursorServices() { }
    virtual int GetTextureInstanceID(Texture2D& texture) = 0;
    // The loaded texture of that id, or null when there is none and it cannot be loaded.
    virtual Texture2D* ResolveTexture(int instanceID) = 0;
    virtual int GetUnscaledTextureID(Texture2D& texture) = 0;
    virtual int GetGLWidth(Texture2D& texture) = 0;
    virtual int GetGLHeight(Texture2D& texture) = 0;
    virtual bool GetShowCursor() = 0;
    // The input manager's mouse position in screen pixels.
    virtual Vector2f GetMousePosition() = 0;
    // Saves the device's matrices and sets up pixel-correct 2D coordinates for the screen.
    virtual void BeginScreenDrawing() = 0;
    // Draws with the default GUI texture material.
    virtual void DrawGUITexture(const Rectf& rect, Texture2D& texture, ColorRGBA32 color) = 0;
    // Restores the matrices BeginScreenDrawing saved.
    virtual void EndScreenDrawing() = 0;
};

void SetCursorServices(CursorServices* services);
CursorServices* GetCursorServices();

// One cursor: a platform handle (always 0 in this player), the texture and the hotspot in pixels.
template<class PlatformHandle>
struct VeltoCursor
{
    PlatformHandle platformCursor;
    int textureInstanceID;
    Vector2f hotspot;

    VeltoCursor()
        : platformCursor(0)
        , textureInstanceID(0)
        , hotspot(0.0f, 0.0f)
    {
    }
    VeltoCursor(PlatformHandle handle, int texture, Vector2f spot)
        : platformCursor(handle)
        , textureInstanceID(texture)
        , hotspot(spot)
    {
    }
};

// The default cursor (from the player settings), the current one, and cursors already made,
// keyed by their texture's unscaled texture id.
template<class CursorType>
class CursorManager
{
public:
    typedef std::map<int, CursorType, std::less<int>, stl_allocator<std::pair<const int, CursorType>, kMemManager>>
        CursorCache;

    // Made on first use; Cleanup destroys it and the next Instance() makes a new, empty one.
    static CursorManager& Instance();
    static void Cleanup();

    CursorType m_DefaultCursor;
    CursorType m_CurrentCursor;
    CursorCache m_Cache;

private:
    static CursorManager* s_Instance;
};

typedef CursorManager<VeltoCursor<int>> PlayerCursorManager;

void InitializeCursors(Texture2D* texture, Vector2f hotspot);
void SetCursor(Texture2D* texture, Vector2f hotspot, CursorMode mode);
Texture2D* GetSoftwareCursor();
Vector2f GetCursorHotspot();
// Called by the player's overlay rendering after the UI and immediate-mode GUI overlays.
void RenderSoftwareCursor();
void CleanupCursors();
} // namespace Cursors
