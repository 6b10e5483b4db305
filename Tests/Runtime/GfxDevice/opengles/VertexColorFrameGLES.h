#pragma once

#include "Runtime/Camera/Camera.h"
#include "Runtime/Meshes/Renderers/LineBuilder.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tools/DataWriter/InternalShaders.h"

#include <memory>

// A camera scene over the real device with a vertex-colour material and an orthographic camera one
// unit high (32 pixels a unit on the test screen) at the origin, looking along +z, that clears to a
// colour; the camera is the renderers' current camera. Particle tests draw in it so that each
// particle shows its colour exactly.
class VertexColorFrameGLESTest : public ScreenGLESTest
{
protected:
    void SetUpFrame(const ColorRGBAf& clearColor)
    {
        m_Scene.reset(new CameraTestScene(false));
        m_Material = MakeStoredShaderMaterial(
            InternalShaders::MakeVertexColorShader("VertexColor", "Test/VertexColor"), objects);
        m_Camera = &m_Scene->MakeCamera("Main");
        m_Camera->SetOrthographic(true);
        m_Camera->SetOrthographicSize(1.0f);
        m_Camera->SetClearFlags(2);
        m_Camera->SetBackgroundColor(clearColor);
        FrameCamera() = m_Camera;
        SetRendererCameraViewFunctions(nullptr, &CurrentFrameCamera);
    }
    void TearDownScene() override
    {
        SetRendererCameraViewFunctions(nullptr, nullptr);
        FrameCamera() = nullptr;
        m_Scene.reset();
    }

    // The camera's render set-up and its clear, for the renderers to draw after.
    void BeginFrame(ShaderPassContext& context)
    {
        // The scene's message table may lack the camera's own transform handler.
        m_Camera->TransformChanged();
        m_Camera->SetupRender(context, Camera::kRenderFlagSetRenderTarget);
        m_Camera->Clear(context);
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    Velto::Material* m_Material = nullptr;
    Camera* m_Camera = nullptr;

private:
    static const Camera*& FrameCamera()
    {
        static const Camera* s_Camera = nullptr;
        return s_Camera;
    }
    static const Camera* CurrentFrameCamera() { return FrameCamera(); }
};
