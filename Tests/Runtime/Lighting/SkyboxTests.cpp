#include "Runtime/Lighting/Skybox.h"

#include "Runtime/Camera/Batching/BuiltinInstanceParams.h"
#include "Runtime/Lighting/RenderSettings.h"
#include "Runtime/Lighting/SkyboxGenerator.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/GfxDevice/GfxDeviceTestFixture.h"
#include "Tests/Runtime/Lighting/LightingTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
TEST(SkyboxGenerator, TheSphereIsRefinedAroundTheHorizon)
{
    struct Case
    {
        int horizonRounds;
        size_t triangles;
    };
    const Case cases[] = { { 0, 512 }, { 1, 960 }, { 2, 1680 } };
    for (const Case& c : cases)
    {
        dynamic_array<SkyboxGenerator::CubemapSkyboxVertex> vertices;
        SkyboxGenerator::BuildCubemapSkyboxVertices(vertices, c.horizonRounds);
        EXPECT_EQ(c.triangles * 3, vertices.size()) << c.horizonRounds;
    }
    dynamic_array<SkyboxGenerator::CubemapSkyboxVertex> sphere;
    SkyboxGenerator::BuildCubemapSkyboxVertices(sphere);
    ASSERT_EQ(5040u, sphere.size());
    for (const SkyboxGenerator::CubemapSkyboxVertex& vertex : sphere)
    {
        ASSERT_NEAR(1.0f, Magnitude(vertex.position), 1e-5f);
        ASSERT_EQ(vertex.position, vertex.texCoord);
        ASSERT_EQ(0xFFFFFFFFu, vertex.color);
    }
    // Every triangle faces outwards or inwards the same way as the octahedron's first one.
    int facingOut = 0;
    for (size_t i = 0; i < sphere.size(); i += 3)
    {
        const Vector3f n
            = Cross(sphere[i + 1].position - sphere[i].position, sphere[i + 2].position - sphere[i].position);
        facingOut += Dot(n, sphere[i].position) > 0 ? 1 : 0;
    }
    EXPECT_TRUE(facingOut == 0 || facingOut == 1680) << facingOut;
}

TEST(SkyboxGenerator, TheCubeHasSixFacesOfTwoTriangles)
{
    SkyboxGenerator::SixFaceSkyboxVertex cube[SkyboxGenerator::kSixFaceVertexCount];
    SkyboxGenerator::BuildSixFaceSkyboxVertices(cube);
    EXPECT_EQ(13, SkyboxGenerator::kSkyboxChannelMask);
    // Face 0 is +Z, face 3 is -X: every vertex of a face lies on its side.
    const Vector3f normals[6] = { Vector3f(0, 0, 1), Vector3f(0, 0, -1), Vector3f(1, 0, 0), Vector3f(-1, 0, 0),
        Vector3f(0, 1, 0), Vector3f(0, -1, 0) };
    for (int face = 0; face < 6; ++face)
        for (int v = 0; v < 6; ++v)
            EXPECT_EQ(1.0f, Dot(cube[face * 6 + v].position, normals[face])) << face << " " << v;
    // Top-left, top-right, bottom-right, then top-left, bottom-right, bottom-left.
    EXPECT_EQ(Vector3f(-1, 1, 1), cube[0].position);
    EXPECT_EQ(Vector2f(0, 1), cube[0].texCoord);
    EXPECT_EQ(Vector2f(1, 0), cube[2].texCoord);
    EXPECT_EQ(Vector2f(0, 0), cube[5].texCoord);
    EXPECT_EQ(Vector3f(-1, -1, 1), cube[5].position);
}

// The buffers are made once per device and given back with the device.
class SkyboxBuffersTest : public GfxDeviceTest
{
protected:
    void TearDown() override
    {
        SkyboxGenerator::ReleaseSkyboxVertexBuffers();
        GfxDeviceTest::TearDown();
    }
};

TEST_F(SkyboxBuffersTest, EachMeshIsUploadedOnceAndReleasedWithTheDevice)
{
    SkyboxGenerator::ReleaseSkyboxVertexBuffers();
    const int before = Device().GetLiveBufferCount();
    GfxBuffer* cube = SkyboxGenerator::GetSixFaceSkyboxVB();
    GfxBuffer* sphere = SkyboxGenerator::GetCubemapSkyboxVB();
    ASSERT_NE(nullptr, cube);
    ASSERT_NE(nullptr, sphere);
    EXPECT_EQ(cube, SkyboxGenerator::GetSixFaceSkyboxVB());
    EXPECT_EQ(sphere, SkyboxGenerator::GetCubemapSkyboxVB());
    EXPECT_EQ(5040, SkyboxGenerator::GetCubemapSkyboxVertexCount());
    std::vector<unsigned> cubeSizes;
    std::vector<unsigned> sphereSizes;
    for (const RecordingGfxDevice::BufferUpdate& update : Device().GetBufferUpdates())
    {
        if (update.buffer == cube)
            cubeSizes.push_back(update.size);
        else if (update.buffer == sphere)
            sphereSizes.push_back(update.size);
    }
    EXPECT_EQ(std::vector<unsigned>(1, 36u * 24u), cubeSizes);
    EXPECT_EQ(std::vector<unsigned>(1, 5040u * 28u), sphereSizes);
    EXPECT_EQ(before + 2, Device().GetLiveBufferCount());
    SkyboxGenerator::ReleaseSkyboxVertexBuffers();
    EXPECT_EQ(before, Device().GetLiveBufferCount());
    EXPECT_EQ(0, SkyboxGenerator::GetCubemapSkyboxVertexCount());
}

TEST_F(SkyboxBuffersTest, ADeviceWithoutBuffersLeavesTheSkyWithoutMeshes)
{
    SkyboxGenerator::ReleaseSkyboxVertexBuffers();
    Device().SetFailBufferCreation(true);
    EXPECT_EQ(nullptr, SkyboxGenerator::GetSixFaceSkyboxVB());
    EXPECT_EQ(nullptr, SkyboxGenerator::GetCubemapSkyboxVB());
    EXPECT_EQ(0, SkyboxGenerator::GetCubemapSkyboxVertexCount());
}

TEST_F(SkyboxBuffersTest, TheSunLeavesTheSkyWithoutAmbientProbe)
{
    Device().GetBuiltinParamValues().SetVectorParam(kInstanceVecSHAr, Vector4f(1, 1, 1, 1));
    Skybox::SetupSun();
    EXPECT_EQ(Vector4f(0, 0, 0, 0), Device().GetBuiltinParamValues().GetVectorParam(kInstanceVecSHAr));
}

// Render settings in the context for the sun to come from.
class SkyboxSunTest : public ::testing::Test
{
protected:
    SkyboxSunTest()
        : m_Previous(GetManagerPtrFromContext(kRenderSettings))
        , m_Settings(*VELTO_NEW(RenderSettings, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault))
    {
        Object::AllocateAndAssignInstanceID(&m_Settings);
        m_Settings.Reset();
        SetManagerPtrInContext(kRenderSettings, &m_Settings);
    }
    ~SkyboxSunTest() override
    {
        Skybox::m_DisableSun = 0;
        SetManagerPtrInContext(kRenderSettings, m_Previous);
        DestroySingleObject(&m_Settings);
    }

    LightingTestScope m_Lights;
    Object* m_Previous;
    RenderSettings& m_Settings;
};

TEST_F(SkyboxSunTest, WithoutADirectionalLightTheSunIsDarkAndLooksDownZ)
{
    const SkyboxSun sun = Skybox::ComputeSun();
    EXPECT_EQ(Vector3f(0, 0, -1), sun.direction);
    EXPECT_EQ(0.0f, sun.color.r + sun.color.g + sun.color.b + sun.color.a);
}

TEST_F(SkyboxSunTest, ADisabledSunKeepsItsDirectionButNotItsColour)
{
    RuntimeLight& light = m_Lights.AddDirectional(1.0f);
    // Turned to look down -y: the sun is above.
    Matrix4x4f placement;
    placement.SetTR(Vector3f(0, 0, 0), AxisAngleToQuaternion(Vector3f(1, 0, 0), 1.5707964f));
    light.SetTransform(placement);
    const Vector3f towards = -light.GetLightData().GetDirection();

    SkyboxSun sun = Skybox::ComputeSun();
    EXPECT_GT(sun.color.r, 0.0f);
    EXPECT_NEAR(0.0f, SqrMagnitude(towards - sun.direction), 1e-10f);

    Skybox::m_DisableSun = 1;
    sun = Skybox::ComputeSun();
    EXPECT_EQ(0.0f, sun.color.r + sun.color.g + sun.color.b + sun.color.a);
    EXPECT_NEAR(0.0f, SqrMagnitude(towards - sun.direction), 1e-10f);
}

TEST(SkyboxComponent, HoldsItsOwnMaterial)
{
    Skybox& skybox = *VELTO_NEW(Skybox, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(&skybox);
    EXPECT_EQ(nullptr, skybox.GetMaterial());
    skybox.SetMaterial(nullptr);
    EXPECT_EQ(nullptr, skybox.GetMaterial());
    DestroySingleObject(&skybox);
}
} // namespace

#include "Runtime/Camera/Camera.h"
#include "Tests/Runtime/Camera/CameraTestSupport.h"
#include "Tests/Runtime/Shaders/MaterialTestSupport.h"
#include "Tools/DataWriter/BuiltinShaders.h"

#include <memory>
#include <string>

namespace
{
// Sky materials over shaders of six passes on the shader tests' recording device, drawn for a
// camera of a scene without a device of its own.
class SkyboxRenderTest : public MaterialTest
{
protected:
    void SetUp() override
    {
        MaterialTest::SetUp();
        SkyboxGenerator::ReleaseSkyboxVertexBuffers();
        m_Scene.reset(new CameraTestScene(false));
    }
    void TearDown() override
    {
        SkyboxGenerator::ReleaseSkyboxVertexBuffers();
        m_Scene.reset();
        MaterialTest::TearDown();
    }

    // Six passes of these light modes.
    Velto::Material* SkyMaterial(const std::vector<std::string>& lightModes)
    {
        std::string text = "Shader \"Test/Sky\" { SubShader { ";
        for (const std::string& mode : lightModes)
            text += "Pass { Tags { \"LightMode\"=\"" + mode
                + "\" } ZWrite Off Program \"vp\" { SubProgram \"gles \" { GpuProgramIndex 0 } } "
                  "Program \"fp\" { SubProgram \"gles \" { GpuProgramIndex 0 } } } ";
        text += "} Fallback Off }";
        const ShaderDataWriter::GpuProgramEntry entry
            = BuiltinShaders::MakeGlslEntry("gl_FragColor = vec4(1.0);", false);
        Shader* shader = MakeShader(
            ShaderDataWriter::MakeStoredShader("Sky", text, { ShaderDataWriter::WriteGpuProgramEntry(entry) }));
        return MakeMaterial(shader);
    }

    std::unique_ptr<CameraTestScene> m_Scene;
};

TEST_F(SkyboxRenderTest, SixAlwaysPassesDrawTheCubeFaceByFace)
{
    Velto::Material* material = SkyMaterial(std::vector<std::string>(6, "Always"));
    ASSERT_TRUE(Skybox::IsSixFaceSkybox(*material));
    Camera& camera = m_Scene->MakeCamera("Sky");
    const size_t before = Device().GetDraws().size();
    const Matrix4x4f world = Device().GetWorldMatrix();
    const Matrix4x4f projection = Device().GetProjectionMatrix();
    Skybox::RenderSkybox(material, camera);
    // The device's matrices are as they were.
    EXPECT_EQ(0, std::memcmp(&world, &Device().GetWorldMatrix(), sizeof(world)));
    EXPECT_EQ(0, std::memcmp(&projection, &Device().GetProjectionMatrix(), sizeof(projection)));
    const std::vector<RecordingGfxDevice::DrawCall>& draws = Device().GetDraws();
    ASSERT_EQ(before + 6, draws.size());
    for (int face = 0; face < 6; ++face)
    {
        const RecordingGfxDevice::DrawCall& draw = draws[before + face];
        ASSERT_EQ(1u, draw.ranges.size());
        EXPECT_EQ(unsigned(face * 6), draw.ranges[0].firstVertex);
        EXPECT_EQ(6u, draw.ranges[0].vertexCount);
        EXPECT_EQ(24u, draw.streams[0].stride);
    }
}

TEST_F(SkyboxRenderTest, ALitPassSendsTheSkyOntoTheSphere)
{
    std::vector<std::string> modes(6, "Always");
    modes[2] = "ForwardBase";
    modes[4] = "ShadowCaster";
    Velto::Material* material = SkyMaterial(modes);
    EXPECT_FALSE(Skybox::IsSixFaceSkybox(*material));
    Camera& camera = m_Scene->MakeCamera("Sky");
    const size_t before = Device().GetDraws().size();
    Skybox::RenderSkybox(material, camera);
    const std::vector<RecordingGfxDevice::DrawCall>& draws = Device().GetDraws();
    // The four "Always" passes, and the base pass when its set-up succeeds (the shader tests'
    // fake programs may give it no variant, which skips it); the shadow caster never draws.
    ASSERT_GE(draws.size(), before + 4);
    ASSERT_LE(draws.size(), before + 5);
    for (size_t i = before; i < draws.size(); ++i)
    {
        EXPECT_EQ(5040u, draws[i].ranges[0].vertexCount);
        EXPECT_EQ(28u, draws[i].streams[0].stride);
    }
    const size_t drawn = draws.size();
    Skybox::RenderSkybox(nullptr, camera);
    EXPECT_EQ(drawn, Device().GetDraws().size());
}
} // namespace
