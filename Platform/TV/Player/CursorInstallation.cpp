#include "Platform/TV/Player/CursorInstallation.h"

#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/DrawGUITexture.h"
#include "Runtime/GfxDevice/DeviceMVPMatricesState.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Player/Cursors.h"
#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/ScreenManager.h"
#include "Runtime/Textures/Texture2D.h"

#include <memory>

namespace
{
class PlayerCursorServices : public Cursors::CursorServices
{
public:
    int GetTextureInstanceID(Texture2D& texture) override { return texture.GetInstanceID(); }
    Texture2D* ResolveTexture(int instanceID) override { return PPtr<Texture2D>(instanceID); }
    int GetUnscaledTextureID(Texture2D& texture) override { return static_cast<int>(texture.GetUnscaledTextureID()); }
    int GetGLWidth(Texture2D& texture) override { return texture.GetGLWidth(); }
    int GetGLHeight(Texture2D& texture) override { return texture.GetGLHeight(); }
    bool GetShowCursor() override
    {
        ScreenManager* screen = GetScreenManagerPtr();
        return screen != nullptr && screen->GetShowCursor();
    }
    Vector2f GetMousePosition() override
    {
        InputManager* input = GetInputManagerPtr();
        return input != nullptr ? Vector2f(input->GetMousePositionX(), input->GetMousePositionY())
                                : Vector2f(0.0f, 0.0f);
    }
    void BeginScreenDrawing() override
    {
        m_Matrices.reset(new DeviceMVPMatricesState(GetGfxDevice()));
        SetupPixelCorrectCoordinates();
    }
    void DrawGUITexture(const Rectf& rect, Texture2D& texture, ColorRGBA32 color) override
    {
        ::DrawGUITexture(rect, &texture, color);
    }
    void EndScreenDrawing() override { m_Matrices.reset(); }

private:
    std::unique_ptr<DeviceMVPMatricesState> m_Matrices;
};

PlayerCursorServices s_CursorServices;
} // namespace

void InstallCursorServices()
{
    Cursors::SetCursorServices(&s_CursorServices);
}

void UninstallCursorServices()
{
    if (Cursors::GetCursorServices() == &s_CursorServices)
        Cursors::SetCursorServices(nullptr);
}
