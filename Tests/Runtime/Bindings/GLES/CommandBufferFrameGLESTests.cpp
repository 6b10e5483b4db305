// Command buffers a C# script records and runs on the system's driver: render-target changes,
// clears, mesh draws and blits, read back from the render textures they drew into.
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tools/DataWriter/BuiltinShaders.h"

#include <string>

namespace
{
// The builder's colour and copy shaders made for this device; the script makes everything else.
class CommandBufferFrameGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        RenderBufferManager::InitRenderBufferManager();
        m_ColorShader = MakeColorMaterial(objects)->GetShader();
        m_CopyShader = MakeStoredShaderMaterial(BuiltinShaders::MakeBlitCopyShader(), objects)->GetShader();
    }
    void TearDownScene() override
    {
        ImageFilters::CleanupClass();
        RenderBufferManager::CleanupRenderBufferManager();
        // The script's meshes made vertex formats on this device.
        GetMeshVertexFormatManager().ReleaseAll();
    }
    std::string RunFrame(const char* method, Shader* shader)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(shader) };
        return CallTestScriptForString("CommandBufferFrame", method, arguments);
    }

    Shader* m_ColorShader = nullptr;
    Shader* m_CopyShader = nullptr;
};
} // namespace

TEST_F(CommandBufferFrameGLESTest, TheBuffersClearAndMeshLandInItsTargetWithTheMeshWhereItsMatrixPutsIt)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_NE(nullptr, m_ColorShader);
    // Blue corners and blue where the quad's vertices lie; red where its matrix moved it.
    EXPECT_EQ("0 0 255,0 0 255,0 0 255,255 0 0", RunFrame("ClearAndDraw", m_ColorShader)) << console.Get();
}

TEST_F(CommandBufferFrameGLESTest, BlitsFromATextureAndFromATargetCopyEveryTexelToItsQuarter)
{
    ASSERT_TRUE(MonoStarted());
    ASSERT_NE(nullptr, m_CopyShader);
    const std::string texels = "255 0 0,0 255 0,0 0 255,255 255 255";
    EXPECT_EQ(texels + "|" + texels, RunFrame("Blits", m_CopyShader)) << console.Get();
}
