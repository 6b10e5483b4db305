#include "Runtime/Camera/Camera.h"

#include "Runtime/Camera/CameraSceneRenderer.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Textures/RenderBufferManager.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
// The scene part of a camera with nothing to cull or loop over, whose replacement pass notes
// where it draws before drawing through the scene's own pass.
class DepthNormalsSceneRenderer : public CameraSceneRenderer
{
public:
    DepthNormalsSceneRenderer() { SetCameraSceneRenderer(this); }
    ~DepthNormalsSceneRenderer() { SetCameraSceneRenderer(nullptr); }
    void CullScene(Camera&, CullResults&) override { }
    void DoRenderLoop(Camera&, CullResults&, ShaderPassContext&) override { }
    void CleanupAfterRendering(Camera&, CullResults&, bool) override { }
    void RenderDepthPass(Camera&, CullResults&, ShaderPassContext&) override
    {
        passes.push_back("depth into " + ActiveName());
    }
    void RenderReplacementPass(
        Camera& camera, CullResults& results, Shader& replacement, const char* tag, ShaderPassContext& context) override
    {
        passes.push_back(std::string(replacement.GetName()) + " by " + tag + " into " + ActiveName());
        CameraSceneRenderer::RenderReplacementPass(camera, results, replacement, tag, context);
    }

    static std::string ActiveName()
    {
        RenderTexture* active = RenderTexture::GetActive();
        return active != nullptr ? active->GetName() : "screen";
    }

    std::vector<std::string> passes;
};

// A camera whose depth textures render on a recording device that renders to textures, with a
// script mapper of its own and a renderer per visible object.
class CameraDepthTexturesTest : public RenderLoopTest
{
protected:
    void SetUp() override
    {
        RenderLoopTest::SetUp();
        m_Pool.reset(new ScopedTemporaryTexturePool());
        GraphicsCaps& caps = GetGraphicsCaps();
        caps.npotRT = 2;
        caps.hasDeferredShading = true;
        caps.hasDeferredDepth = true;
        m_SavedQuery = RenderTexture::GetCurrentCameraRectQuery();
        RenderTexture::SetCurrentCameraRectQuery(nullptr);
        m_PreviousMapper = GetManagerPtrFromContext(kScriptMapper);
        m_Mapper = VELTO_NEW(ScriptMapper, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Mapper);
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        m_Renderer.reset(new DepthNormalsSceneRenderer());
    }
    void TearDown() override
    {
        m_Renderer.reset();
        SetManagerPtrInContext(kScriptMapper, m_PreviousMapper);
        DestroySingleObject(m_Mapper);
        RenderTexture::SetActive(nullptr, 0, kCubeFaceUnknown, 0);
        RenderTexture::SetCurrentCameraRectQuery(m_SavedQuery);
        m_Camera->CleanupDepthTextures();
        m_Pool.reset();
        RenderLoopTest::TearDown();
    }

    // The depth-normals shader as the mapper finds it: a subshader for opaque objects of two
    // passes.
    Shader* AddDepthNormalsShader()
    {
        const std::string text = "Shader \"Hidden/Camera-DepthNormalTexture\" { SubShader { Tags { "
                                 "\"RenderType\"=\"Opaque\" } "
            + LoopTestPass("") + LoopTestPass("") + "} }";
        Shader* shader = MakeShader(ShaderDataWriter::MakeStoredShader("asset", text.c_str(), ColorShaderEntries()));
        m_Mapper->AddShader(*shader);
        return shader;
    }

    std::unique_ptr<DepthNormalsSceneRenderer> m_Renderer;
    ScriptMapper* m_Mapper = nullptr;
    Object* m_PreviousMapper = nullptr;
    std::unique_ptr<ScopedTemporaryTexturePool> m_Pool;
    RenderTexture::CurrentCameraRectQuery m_SavedQuery = nullptr;
};
} // namespace

TEST_F(CameraDepthTexturesTest, TheDepthNormalsTextureDrawsOpaqueObjectsThroughTheMappersShaderByRenderType)
{
    AddDepthNormalsShader();
    Shader* opaque = MakeLoopShader(LoopTestPass(""), "Tags { \"RenderType\"=\"Opaque\" }");
    Shader* untagged = MakeLoopShader(LoopTestPass(""));
    AddVisible(MakeRenderer("rock", { MakeLoopMaterial(opaque) }), Vector3f(0, 0, 5));
    AddVisible(MakeRenderer("glass", { MakeLoopMaterial(untagged) }), Vector3f(0, 0, 6));
    m_Camera->SetDepthTextureMode(2);
    Device().ClearCalls();
    m_Camera->UpdateDepthTextures(m_Results, m_PassContext);

    EXPECT_EQ(
        (std::vector<std::string> { "Hidden/Camera-DepthNormalTexture by RenderType into Camera DepthNormalsTexture" }),
        m_Renderer->passes);
    // Both passes of the matching subshader draw the tagged object; the untagged one is left out.
    EXPECT_EQ((std::vector<std::string> { "rock:0", "rock:0" }), m_Log);
    const std::vector<std::string>& calls = Device().GetCalls();
    EXPECT_NE(calls.end(), std::find(calls.begin(), calls.end(), "Clear(7, 0.5, 0.5, 1, 1, 1, 0)"));
    RenderTexture* texture = m_Camera->GetDepthNormalsTexture();
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(texture, m_Camera->GetBuiltinRenderTexture(kBuiltinRenderTextureDepthNormals));
    EXPECT_EQ(kRTFormatARGB32, texture->GetColorFormat());
    EXPECT_EQ(kDepthFormat16, texture->GetDepthFormat());
    EXPECT_EQ(kTexFilterNearest, texture->GetSettings().m_FilterMode);
    for (const char* name : { "_CameraDepthNormalsTexture", "_LastCameraDepthNormalsTexture" })
    {
        ShaderPropertySheet& sheet = m_PassContext.properties;
        const int offset = sheet.GetOrCreateTextureProperty(RavidoDev::FastPropertyName(name));
        EXPECT_EQ(
            texture->GetTextureID(), sheet.GetValueAt<ShaderPropertySheet::TextureProperty>(offset).texEnv.textureID)
            << name;
    }
    // The OpenGL family gets the camera's own target back: the screen here.
    EXPECT_EQ(nullptr, RenderTexture::GetActive());

    m_Camera->CleanupDepthTextures();
    EXPECT_EQ(nullptr, m_Camera->GetDepthNormalsTexture());
}

TEST_F(CameraDepthTexturesTest, TheDepthNormalsTextureIsSkippedSilentlyWithoutItsShaderAndDroppedWhenDeferred)
{
    struct Case
    {
        const char* what;
        bool withShader;
        int mode;
        int renderingPath;
        std::vector<std::string> passes;
        bool drawn;
    };
    const Case cases[] = {
        { "no shader in the mapper", false, 2, kRenderingPathForward, {}, false },
        { "no shader, the depth texture still drawn", false, 3, kRenderingPathForward,
            { "depth into Camera DepthTexture" }, false },
        { "depth first, then depth and normals", true, 3, kRenderingPathForward,
            { "depth into Camera DepthTexture",
                "Hidden/Camera-DepthNormalTexture by RenderType into Camera DepthNormalsTexture" },
            true },
        // Deferred shaders read depth themselves on this device, and the normals come from the
        // geometry buffers.
        { "deferred", true, 3, 3, {}, false },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.what);
        if (row.withShader && m_Mapper->FindShader("Hidden/Camera-DepthNormalTexture") == nullptr)
            AddDepthNormalsShader();
        m_Renderer->passes.clear();
        m_Camera->SetDepthTextureMode(row.mode);
        m_Camera->SetRenderingPath(row.renderingPath);
        m_Camera->UpdateDepthTextures(m_Results, m_PassContext);
        EXPECT_EQ(row.passes, m_Renderer->passes);
        EXPECT_EQ(row.drawn, m_Camera->GetDepthNormalsTexture() != nullptr);
        m_Camera->CleanupDepthTextures();
    }
}
