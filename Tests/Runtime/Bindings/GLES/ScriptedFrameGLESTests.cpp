// Frames drawn by C# scripts on the system's driver: the managed runtime and the headless GL
// context share this process, and Camera.Render runs the camera's whole road, culling and the
// forward render loop included. One script clears a render texture through the camera, draws a GL
// quad and a mesh in the material's colour, reads the texture back and round-trips it through PNG;
// another lets the camera draw a mesh renderer it placed in front of it; a third destroys its
// camera's target texture and renders again.
#include "Runtime/Camera/Camera.h"
#include "Runtime/Meshes/Filter/MeshFilter.h"
#include "Runtime/Meshes/Renderers/MeshRenderer.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// While it lives, producing the class gives the real component: this program's class table has
// stand-ins for the engine's classes, and scripts add components by type.
class ScopedRealComponentFactory
{
public:
    ScopedRealComponentFactory(ClassIDType classID, Object::FactoryFunction* factory)
        : m_Record(Object::ClassIDToRTTI(classID))
    {
        if (m_Record == nullptr)
            return;
        m_Saved = m_Record->factory;
        m_Record->factory = factory;
    }
    ~ScopedRealComponentFactory()
    {
        if (m_Record != nullptr)
            m_Record->factory = m_Saved;
    }
    ScopedRealComponentFactory(const ScopedRealComponentFactory&) = delete;
    ScopedRealComponentFactory& operator=(const ScopedRealComponentFactory&) = delete;

private:
    Object::RTTI* m_Record;
    Object::FactoryFunction* m_Saved = nullptr;
};

// A camera of the test's own in a scene whose render manager installs the engine's culling and
// render loop, real mesh filters and renderers for the scripts to add, and the builder's colour
// shader made for this device; the script makes everything else.
class ScriptedFrameGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        RenderBufferManager::InitRenderBufferManager();
        m_Scene.reset(new CameraTestScene(false));
        // The filter hands its mesh to the renderer beside it once the renderer's class is set up.
        MeshRenderer::InitializeClass();
        m_ColorShader = MakeColorMaterial(objects)->GetShader();
    }
    void TearDownScene() override
    {
        MeshRenderer::CleanupClass();
        m_Scene.reset();
        RenderBufferManager::CleanupRenderBufferManager();
        // The script's mesh made vertex formats on this device.
        GetMeshVertexFormatManager().ReleaseAll();
    }

    std::string CallFrameScript(const char* method)
    {
        Camera& camera = m_Scene->MakeCamera("Main");
        void* arguments[] = { Scripting::ScriptingWrapperFor(&camera), Scripting::ScriptingWrapperFor(m_ColorShader) };
        return CallTestScriptForString("ScriptedFrame", method, arguments);
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    ScopedRealComponentFactory m_RealFilters { kClassIDMeshFilter, &ProduceObjectOfClass<MeshFilter> };
    ScopedRealComponentFactory m_RealRenderers { kClassIDMeshRenderer, &ProduceObjectOfClass<MeshRenderer> };
    Shader* m_ColorShader = nullptr;
};
} // namespace

TEST_F(ScriptedFrameGLESTest, AScriptsFrameHoldsTheClearInTheCornersAndTheMaterialWhereItDrew)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_NE(nullptr, m_ColorShader);
    const std::string frame = CallFrameScript("Render");
    // Four corners blue, the quad's centre and the mesh on the left edge red; the PNG decodes to
    // the same size and pixels.
    const std::string pixels = "0 0 255,0 0 255,0 0 255,0 0 255,255 0 0,255 0 0";
    EXPECT_EQ("True|" + pixels + "|True,64x64|" + pixels, frame) << console.Get();
}

TEST_F(ScriptedFrameGLESTest, TheCamerasRenderDrawsAMeshRendererTheScriptPlacedInFrontOfIt)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_NE(nullptr, m_ColorShader);
    // Four corners and the left edge blue, the centre red.
    EXPECT_EQ("0 0 255,0 0 255,0 0 255,0 0 255,255 0 0,0 0 255", CallFrameScript("RenderRenderer")) << console.Get();
}

// A camera kept out of the render manager, as scripts keep one for Camera.Render, lets go of its
// target when a script destroys the texture, and renders to the screen after.
TEST_F(ScriptedFrameGLESTest, ADisabledCamerasTargetDestroyedByAScriptLeavesItRenderingToTheScreen)
{
    ASSERT_TRUE(MonoStarted());
    Camera& camera = m_Scene->MakeCamera("Disabled", false);
    ASSERT_FALSE(camera.IsAddedToManager());
    GetGfxDevice().Clear(kGfxClearColor | kGfxClearDepth, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    console.Clear();
    void* arguments[] = { Scripting::ScriptingWrapperFor(&camera) };
    CallTestScript("ScriptedFrame", "RenderAfterItsTargetIsDestroyed", arguments);
    EXPECT_EQ(nullptr, camera.GetTargetTexture());
    const RenderSurfaceHandle color = camera.GetTargetColorBuffer(0);
    EXPECT_TRUE(!color.IsValid() || color.object->backBuffer) << "the destroyed texture's surface is kept";
    const std::vector<ColorRGBA32> screen = ReadScreenColors();
    const ColorRGBA32 middle = screen[screen.size() / 2 + kScreenSize / 2];
    EXPECT_EQ(0, middle.r) << console.Get();
    EXPECT_EQ(255, middle.g) << console.Get();
}
