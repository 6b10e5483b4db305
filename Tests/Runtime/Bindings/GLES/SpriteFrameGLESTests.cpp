// Sprites a C# script creates from a texture with Sprite.Create and gives to a sprite renderer,
// drawn on the system's driver: each texel lands where the sprite's rect and pivot put it.
#include "Runtime/Meshes/Mesh/MeshVertexFormatManager.h"
#include "Runtime/Meshes/Renderers/SpriteRenderer.h"
#include "Runtime/Meshes/Sprites/Sprite.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/GfxDevice/opengles/MaterialDrawGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/RendererPassGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/ScreenGLESTestFixture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tools/DataWriter/BuiltinShaders.h"
#include "Tools/DataWriter/InternalShaders.h"

#include <memory>
#include <string>
#include <vector>

namespace
{
// A sprite renderer on a game object of a scene over the real device, drawn with identity
// matrices (so sprite units are clip-space units) in the builder's texture copy shader.
class SpriteFrameGLESTest : public ScreenGLESTest
{
protected:
    void SetUpScene() override
    {
        m_Scene.reset(new CameraTestScene(false));
        m_Material = MakeStoredShaderMaterial(BuiltinShaders::MakeBlitCopyShader(), objects);
        m_Renderer = &m_Scene->Attach<SpriteRenderer>(m_Scene->MakeGameObject("Sprite"));
        m_Renderer->AwakeFromLoad(kInstantiateOrCreateFromCodeAwakeFromLoad);
    }
    void TearDownScene() override
    {
        m_Scene.reset();
        GetMeshVertexFormatManager().ReleaseAll();
    }

    // The script's sprite and texture join the objects the test destroys.
    std::string Show(int shape)
    {
        void* arguments[] = { Scripting::ScriptingWrapperFor(m_Renderer), &shape };
        const std::string shown = CallTestScriptForString("SpriteFrame", "Show", arguments);
        if (Sprite* sprite = m_Renderer->GetSprite().Resolve())
        {
            objects.push_back(sprite->GetInstanceID());
            if (Texture2D* texture = sprite->GetRenderDataForPlayMode().texture.Resolve())
                objects.push_back(texture->GetInstanceID());
        }
        return shown;
    }

    // The sprites' default material from here on: "Sprites/Default" in white, as the built-in
    // resources hold it.
    void UseDefaultSpriteMaterial()
    {
        m_Material = MakeStoredShaderMaterial(InternalShaders::MakeSpritesDefaultShader(), objects);
        m_Material->SetColor(RavidoDev::FastPropertyName("_Color"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
    }

    void Draw()
    {
        GfxDevice& gles = GetGfxDevice();
        gles.SetViewport(RectT<int>(0, 0, kScreenSize, kScreenSize));
        gles.Clear(7, ColorRGBAf(0, 0, 0, 1), 1.0f, 0);
        gles.SetWorldMatrix(Matrix4x4f::identity);
        gles.SetViewMatrix(Matrix4x4f::identity);
        gles.SetProjectionMatrix(Matrix4x4f::identity);
        ShaderPassContext context;
        RenderFirstSubsetWithFirstPass(*m_Renderer, *m_Material, context);
    }

    std::unique_ptr<CameraTestScene> m_Scene;
    Velto::Material* m_Material = nullptr;
    SpriteRenderer* m_Renderer = nullptr;
};

struct SpriteFrameProbe
{
    int x, y;
    std::vector<uint8_t> color;
};

const std::vector<uint8_t> kSpriteRed = { 255, 0, 0, 255 };
const std::vector<uint8_t> kSpriteGreen = { 0, 255, 0, 255 };
const std::vector<uint8_t> kSpriteBlue = { 0, 0, 255, 255 };
const std::vector<uint8_t> kSpriteWhite = { 255, 255, 255, 255 };
const std::vector<uint8_t> kSpriteClear = { 0, 0, 0, 255 };
} // namespace

TEST_F(SpriteFrameGLESTest, TheWholeTexturePivotedOnItsCornerFillsTheUpperRightQuarterTexelByTexel)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("True 1x1", Show(0)) << console.Get();
    Draw();
    // The screen's upper-right quarter holds the texture's four quarters; the rest is clear.
    const SpriteFrameProbe probes[] = { { 40, 40, kSpriteRed }, { 56, 40, kSpriteGreen }, { 40, 56, kSpriteBlue },
        { 56, 56, kSpriteWhite }, { 16, 16, kSpriteClear }, { 16, 48, kSpriteClear }, { 48, 16, kSpriteClear } };
    for (const SpriteFrameProbe& probe : probes)
        EXPECT_TRUE(NearPixel(probe.color, ReadMaterialPixel(GetGfxDevice(), probe.x, probe.y), 1))
            << probe.x << "," << probe.y;
}

TEST_F(SpriteFrameGLESTest, APartOfTheTexturePivotedOnItsCentreShowsOnlyThatPartAroundTheOrigin)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("True 1x0.5", Show(1)) << console.Get();
    Draw();
    // The bottom row's red and green halves across the middle band, a quarter of the screen high.
    const SpriteFrameProbe probes[] = { { 24, 32, kSpriteRed }, { 40, 32, kSpriteGreen }, { 32, 44, kSpriteClear },
        { 32, 20, kSpriteClear }, { 8, 32, kSpriteClear }, { 56, 32, kSpriteClear } };
    for (const SpriteFrameProbe& probe : probes)
        EXPECT_TRUE(NearPixel(probe.color, ReadMaterialPixel(GetGfxDevice(), probe.x, probe.y), 1))
            << probe.x << "," << probe.y;
}

TEST_F(SpriteFrameGLESTest, TheDefaultSpriteMaterialDrawsTheTextureTexelByTexel)
{
    ASSERT_TRUE(MonoStarted());
    UseDefaultSpriteMaterial();
    EXPECT_EQ("True 1x1", Show(0)) << console.Get();
    Draw();
    const SpriteFrameProbe probes[] = { { 40, 40, kSpriteRed }, { 56, 40, kSpriteGreen }, { 40, 56, kSpriteBlue },
        { 56, 56, kSpriteWhite }, { 16, 16, kSpriteClear } };
    for (const SpriteFrameProbe& probe : probes)
        EXPECT_TRUE(NearPixel(probe.color, ReadMaterialPixel(GetGfxDevice(), probe.x, probe.y), 1))
            << probe.x << "," << probe.y;
}
