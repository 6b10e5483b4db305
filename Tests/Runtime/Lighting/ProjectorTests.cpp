#include "Runtime/Lighting/Projector.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
class ProjectorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The manager the projectors register with, made here when the program has none.
        m_OwnsRenderManager = GetRenderManagerPtr() == nullptr;
        if (m_OwnsRenderManager)
            RenderManager::InitializeClass();
    }

    void TearDown() override
    {
        for (Projector* projector : m_Projectors)
        {
            projector->RemoveFromManager();
            Object::EraseObjectFromMap(projector->GetInstanceID());
            VELTO_DELETE(projector, kMemBaseObject);
        }
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        if (m_OwnsRenderManager)
            RenderManager::CleanupClass();
    }

    Projector& MakeProjector()
    {
        Projector* projector = VELTO_NEW(Projector, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(projector);
        m_Projectors.push_back(projector);
        projector->Reset();
        return *projector;
    }

    Velto::Material& MakeMaterial(int queue)
    {
        Velto::Material* material = VELTO_NEW(Velto::Material, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(material);
        m_Objects.push_back(material);
        material->SetCustomRenderQueue(queue);
        return *material;
    }

    static std::vector<int> KeysOf(const Renderable* renderable)
    {
        std::vector<int> keys;
        for (const auto& entry : GetRenderManager().GetRenderables())
            if (entry.second == renderable)
                keys.push_back(entry.first);
        return keys;
    }

    bool m_OwnsRenderManager = false;
    std::vector<Projector*> m_Projectors;
    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(ProjectorTest, RegistersOnceAtTheMaterialQueueWithOpaqueAndMissingMovedBehindOpaque)
{
    struct Case
    {
        int queue; // -1: no material
        int registered;
    };
    const Case cases[] = { { 2000, 2501 }, { 3000, 3000 }, { 1000, 1000 }, { -1, 2501 } };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.queue);
        Projector& projector = MakeProjector();
        if (c.queue >= 0)
            projector.SetMaterial(&MakeMaterial(c.queue));
        projector.AddToManager();
        projector.AddToManager();
        EXPECT_EQ(std::vector<int> { c.registered }, KeysOf(&projector));
        projector.RemoveFromManager();
        EXPECT_TRUE(KeysOf(&projector).empty());
    }
}

TEST_F(ProjectorTest, ChangingTheMaterialOfARegisteredProjectorMovesItToTheNewQueue)
{
    Projector& projector = MakeProjector();
    projector.AddToManager();
    projector.SetMaterial(&MakeMaterial(3100));
    EXPECT_EQ(std::vector<int> { 3100 }, KeysOf(&projector));
}

TEST_F(ProjectorTest, ConsistencyKeepsTheClipPlanesApartAndValuesAwayFromZero)
{
    struct Case
    {
        bool orthographic;
        float nearPlane, farPlane;
        float expectedNear, expectedFar;
    };
    const Case cases[] = {
        { true, 1.0f, 1.005f, 1.0f, 1.01f },
        { true, 1.0f, 0.999f, 1.0f, 0.99f },
        { true, 1.0f, 1.0f, 1.0f, 1.01f },
        { true, 0.0f, -5.0f, 0.0f, -5.0f },
        { false, 0.0f, 100.0f, 0.01f, 100.0f },
        { false, 0.0f, 0.005f, 0.01f, 0.02f },
        { false, 2.0f, 1.0f, 2.0f, 2.01f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.orthographic << " " << c.nearPlane << " " << c.farPlane);
        Projector& projector = MakeProjector();
        projector.SetOrthographic(c.orthographic);
        projector.SetNearClipPlane(c.nearPlane);
        projector.SetFarClipPlane(c.farPlane);
        projector.CheckConsistency();
        EXPECT_FLOAT_EQ(c.expectedNear, projector.GetNearClipPlane());
        EXPECT_FLOAT_EQ(c.expectedFar, projector.GetFarClipPlane());
    }

    Projector& projector = MakeProjector();
    projector.SetFieldOfView(0.0f);
    projector.SetAspectRatio(-1e-9f);
    projector.SetOrthographicSize(3.0f);
    projector.CheckConsistency();
    EXPECT_FLOAT_EQ(1e-8f, projector.GetFieldOfView());
    EXPECT_FLOAT_EQ(-1e-8f, projector.GetAspectRatio());
    EXPECT_FLOAT_EQ(3.0f, projector.GetOrthographicSize());
}

TEST_F(ProjectorTest, AZeroFieldOfViewStillGivesAFiniteProjection)
{
    Projector& projector = MakeProjector();
    projector.SetFieldOfView(0.0f);
    const Matrix4x4f projection = projector.CalculateProjectionMatrix();
    for (int i = 0; i < 16; ++i)
        EXPECT_TRUE(std::isfinite(projection.m_Data[i])) << i;
}

TEST_F(ProjectorTest, SettingsMapTheFrustumToTextureSpaceAndDepthToX)
{
    // Orthographic over x in [-4, 4], y in [-2, 2], depth 1 to 11 down the projector's +z.
    Projector& projector = MakeProjector();
    projector.SetOrthographic(true);
    projector.SetOrthographicSize(2.0f);
    projector.SetAspectRatio(2.0f);
    projector.SetNearClipPlane(1.0f);
    projector.SetFarClipPlane(11.0f);
    ProjectorRenderSettings settings;
    settings.passCount = 7;
    projector.SetupProjectorSettings(nullptr, settings);

    struct Case
    {
        Vector3f local;
        Vector3f uv; // x, y of the projector matrix
        float distance, clip;
    };
    const Case cases[] = {
        { Vector3f(0.0f, 0.0f, 6.0f), Vector3f(0.5f, 0.5f, 0.0f), 6.0f / 11.0f, 0.5f },
        { Vector3f(4.0f, 2.0f, 1.0f), Vector3f(1.0f, 1.0f, 0.0f), 1.0f / 11.0f, 0.0f },
        { Vector3f(-4.0f, -2.0f, 11.0f), Vector3f(0.0f, 0.0f, 0.0f), 1.0f, 1.0f },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.local.x << " " << c.local.y << " " << c.local.z);
        const Vector3f uv = settings.projectorMatrix.MultiplyPoint3(c.local);
        EXPECT_NEAR(c.uv.x, uv.x, 1e-5f);
        EXPECT_NEAR(c.uv.y, uv.y, 1e-5f);
        EXPECT_NEAR(c.distance, settings.distanceMatrix.MultiplyPoint3(c.local).x, 1e-5f);
        EXPECT_NEAR(c.clip, settings.clipMatrix.MultiplyPoint3(c.local).x, 1e-5f);
        const Vector3f clipSpace = settings.fullProjection.MultiplyPoint3(c.local);
        EXPECT_LE(std::fabs(clipSpace.x), 1.0f + 1e-5f);
        EXPECT_LE(std::fabs(clipSpace.y), 1.0f + 1e-5f);
    }
    EXPECT_EQ(nullptr, settings.material);
    EXPECT_EQ(0, settings.passCount);
    EXPECT_EQ(0, settings.subshaderIndex);
}
