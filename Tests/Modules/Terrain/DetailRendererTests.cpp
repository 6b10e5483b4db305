#include "Modules/Terrain/DetailRenderer.h"

#include "Modules/Terrain/TerrainData.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/Scene/BaseRenderer.h"
#include "Runtime/Camera/Scene/SceneNode.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
// A flat 1000 x 10 x 1000 terrain data of 64 x 64 detail patches of 8 cells, every cell holding
// one waving grass quad, drawn for one camera looking along +z (no detail shaders are found, so
// the materials fall back and the billboard mode stays off).
class DetailRendererTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Data = VELTO_NEW(TerrainData, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Data);
        m_Data->GetHeightmap().SetResolution(0);
        m_Data->GetHeightmap().SetSize(Vector3f(1000.0f, 10.0f, 1000.0f));
        m_Texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Texture);
        m_Texture->Reset();
        m_Texture->AwakeFromLoad(kDefaultAwakeFromLoad);
        m_Texture->InitTexture(4, 4, kTexFormatARGB32, 0, 1);
        std::vector<DetailPrototype> prototypes(1);
        prototypes[0].prototypeTexture = PPtr<Texture2D>(m_Texture);
        prototypes[0].renderMode = 2;
        DetailDatabase& details = m_Data->GetDetailDatabase();
        details.SetDetailPrototypes(prototypes);
        details.SetDetailResolution(512, 8);
        std::vector<int> counts(512 * 512, 1);
        details.SetLayer(0, 0, 512, 512, 0, counts.data());
        m_Camera = &m_Scene.MakeCamera("eye");
        ConsoleCapture console;
        m_Renderer.reset(new DetailRenderer(PPtr<TerrainData>(m_Data), Vector3f::zero));
        m_MissingShaders = console.Contains("Unable to find shaders used for the terrain engine.");
    }
    void TearDown() override
    {
        m_Camera->ClearIntermediateRenderers();
        m_Renderer.reset();
        DestroySingleObject(m_Data);
        DestroySingleObject(m_Texture);
    }
    void Render(const Vector3f& eye, float distance = 80.0f, bool collect = true)
    {
        m_Camera->GetGameObject().QueryComponentTransform()->SetPosition(eye);
        m_Camera->ClearIntermediateRenderers();
        m_Renderer->Render(*m_Camera, distance, 0, 1.0f, collect);
    }

    CameraTestScene m_Scene;
    TerrainData* m_Data = nullptr;
    Texture2D* m_Texture = nullptr;
    Camera* m_Camera = nullptr;
    std::unique_ptr<DetailRenderer> m_Renderer;
    bool m_MissingShaders = false;
};
} // namespace

TEST_F(DetailRendererTest, OnlyPatchesWithinTheDistancePlusOneAreBuiltAndDrawnOnesFaceTheCamera)
{
    EXPECT_TRUE(m_MissingShaders);
    // 64 patches over 1000 units at distance 80: 7 patches each side of patch 32.
    Render(Vector3f(500.0f, 5.0f, 500.0f));
    EXPECT_EQ(15u * 15u, m_Renderer->GetCachedPatchCount(2));
    EXPECT_EQ(0u, m_Renderer->GetCachedPatchCount(0)) << "the billboard mode has no shader";
    const unsigned drawn = m_Camera->GetIntermediateRenderers().GetRendererCount();
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, 15u * 15u) << "patches behind the camera and beyond the distance are not drawn";

    // The lit mode never waves; the waving mode does.
    const SceneNode& node = m_Camera->GetIntermediateRenderers().GetSceneNodes()[0];
    ShaderPropertySheet* properties = node.renderer->GetCustomProperties();
    ASSERT_NE(nullptr, properties);
    const int offset = properties->FindPropertyOffset(
        RavidoDev::FastPropertyName("_WaveAndDistance"), ShaderPropertySheet::kPropVector);
    ASSERT_GE(offset, 0);
    Vector4f wave;
    std::memcpy(&wave, properties->GetValueBytes() + offset, sizeof(wave));
    EXPECT_FLOAT_EQ(0.5f * 6.0f, wave.z);
    EXPECT_FLOAT_EQ(80.0f * 80.0f, wave.w);
}

TEST_F(DetailRendererTest, ACameraLeftOfTheTerrainKeepsTheNearestColumnAndPatchesOutOfRangeAreFreed)
{
    Render(Vector3f(500.0f, 5.0f, 500.0f));
    Render(Vector3f(-300.0f, 5.0f, 500.0f));
    EXPECT_EQ(15u, m_Renderer->GetCachedPatchCount(2));
}

TEST_F(DetailRendererTest, WithoutCollectingEveryPatchIsBuiltOnceAndKept)
{
    Render(Vector3f(500.0f, 5.0f, 500.0f), 80.0f, false);
    EXPECT_EQ(64u * 64u, m_Renderer->GetCachedPatchCount(2));
    Render(Vector3f(10.0f, 5.0f, 10.0f), 80.0f, false);
    EXPECT_EQ(64u * 64u, m_Renderer->GetCachedPatchCount(2));
}

TEST_F(DetailRendererTest, OnlyDirtyPatchesAreRebuiltAndNoDetailResolutionBuildsNothing)
{
    Render(Vector3f(500.0f, 5.0f, 500.0f));
    m_Data->GetDetailDatabase().m_Patches[32 + 32 * 64].dirty = true;
    m_Renderer->ReloadDirtyDetails();
    EXPECT_EQ(15u * 15u - 1u, m_Renderer->GetCachedPatchCount(2));
    m_Renderer->ReloadAllDetails();
    EXPECT_EQ(0u, m_Renderer->GetCachedPatchCount(2));

    m_Data->GetDetailDatabase().SetDetailResolution(0, 8);
    Render(Vector3f(500.0f, 5.0f, 500.0f));
    EXPECT_EQ(0u, m_Renderer->GetCachedPatchCount(2));
    EXPECT_EQ(0u, m_Camera->GetIntermediateRenderers().GetRendererCount());
}

TEST_F(DetailRendererTest, TheWavesStandStillWhileTheWorldIsNotPlaying)
{
    const bool playing = IsWorldPlaying();
    SetIsWorldPlaying(false);
    Render(Vector3f(500.0f, 5.0f, 500.0f));
    Render(Vector3f(500.0f, 5.0f, 500.0f));
    EXPECT_EQ(0.0f, m_Renderer->GetWaveTime());
    SetIsWorldPlaying(playing);
}

TEST_F(DetailRendererTest, DistancesAndPositionsOutOfAllReachDrawNothingAndDoNotOverflow)
{
    const float huge = 1.0e30f;
    for (const Vector3f& eye : { Vector3f(huge, 5.0f, -huge), Vector3f(-huge, 5.0f, huge) })
        Render(eye, 80.0f);
    Render(Vector3f(500.0f, 5.0f, 500.0f), std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(0u, m_Camera->GetIntermediateRenderers().GetRendererCount());
}
