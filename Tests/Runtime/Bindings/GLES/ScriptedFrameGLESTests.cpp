// A frame drawn by a C# script on the system's driver: the managed runtime and the headless GL
// context share this process. The script clears a render texture through the camera, draws a GL
// quad and a mesh in the material's colour, reads the texture back and round-trips it through PNG.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <memory>
#include <string>

namespace
{
// A camera of the test's own, cleared by the stand-in render loop, and the builder's colour shader
// made for this device; the script makes everything else.
class ScriptedFrameGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        RenderBufferManager::InitRenderBufferManager();
        m_Scene.reset(new CameraTestScene(false));
        m_Renderer.reset(new RecordingSceneRenderer());
        m_ColorShader = MakeColorMaterial(objects)->GetShader();
    }
    void TearDownScene() override
    {
        m_Renderer.reset();
        m_Scene.reset();
        RenderBufferManager::CleanupRenderBufferManager();
        // The script's mesh made vertex formats on this device.
        GetMeshVertexFormatManager().ReleaseAll();
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    std::unique_ptr<RecordingSceneRenderer> m_Renderer;
    Shader* m_ColorShader = nullptr;
};
} // namespace

TEST_F(ScriptedFrameGLESTest, AScriptsFrameHoldsTheClearInTheCornersAndTheMaterialWhereItDrew)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_NE(nullptr, m_ColorShader);
    Camera& camera = m_Scene->MakeCamera("Main");
    void* arguments[] = { Scripting::ScriptingWrapperFor(&camera), Scripting::ScriptingWrapperFor(m_ColorShader) };
    const std::string frame = CallTestScriptForString("ScriptedFrame", "Render", arguments);
    // Four corners blue, the quad's centre and the mesh on the left edge red; the PNG decodes to
    // the same size and pixels.
    const std::string pixels = "0 0 255,0 0 255,0 0 255,0 0 255,255 0 0,255 0 0";
    EXPECT_EQ("True|" + pixels + "|True,64x64|" + pixels, frame) << console.Get();
    EXPECT_EQ(1, m_Renderer->renderLoops);
}
