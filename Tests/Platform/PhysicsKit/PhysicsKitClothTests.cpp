#include "Tests/Platform/PhysicsKit/PhysicsKitTestSupport.h"

#include "Platform/PhysicsKit/PxCloth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using namespace physx;

namespace
{
// A square sheet of side x side particles, one unit apart, hanging in the x-y plane from y = 0
// down; the particles of the top row fixed when asked.
struct ClothSheet
{
    ClothSheet(PxU32 side, bool pinTop)
    {
        for (PxU32 row = 0; row < side; ++row)
        {
            for (PxU32 column = 0; column < side; ++column)
            {
                PxClothParticle particle;
                particle.pos = PxVec3(static_cast<float>(column), -static_cast<float>(row), 0.0f);
                particle.invWeight = pinTop && row == 0 ? 0.0f : 1.0f;
                particles.push_back(particle);
            }
        }
        for (PxU32 row = 0; row + 1 < side; ++row)
        {
            for (PxU32 column = 0; column + 1 < side; ++column)
            {
                const PxU16 a = static_cast<PxU16>(row * side + column);
                const PxU16 b = static_cast<PxU16>(a + 1), c = static_cast<PxU16>(a + side),
                            d = static_cast<PxU16>(a + side + 1);
                triangles.insert(triangles.end(), { a, c, b, b, c, d });
            }
        }
    }
    PxClothMeshDesc Describe() const
    {
        PxClothMeshDesc desc;
        desc.points.data = &particles[0].pos;
        desc.points.stride = sizeof(PxClothParticle);
        desc.points.count = static_cast<PxU32>(particles.size());
        desc.invMasses.data = &particles[0].invWeight;
        desc.invMasses.stride = sizeof(PxClothParticle);
        desc.invMasses.count = desc.points.count;
        desc.triangles.data = triangles.data();
        desc.triangles.stride = 3 * sizeof(PxU16);
        desc.triangles.count = static_cast<PxU32>(triangles.size() / 3);
        desc.flags = PxMeshFlag::e16_BIT_INDICES;
        return desc;
    }
    std::vector<PxClothParticle> particles;
    std::vector<PxU16> triangles;
};

class PhysicsKitClothTest : public ::testing::Test
{
protected:
    explicit PhysicsKitClothTest(PxKitBackend backend = PxKitBackend::kBullet)
        : m_World(backend)
    {
    }
    PxCloth* MakeCloth(const ClothSheet& sheet)
    {
        PxClothFabric* fabric
            = PxClothFabricCreate(*m_World.physics, sheet.Describe(), PxVec3(0.0f, -1.0f, 0.0f), true);
        if (fabric == nullptr)
            return nullptr;
        PxCloth* cloth = m_World.physics->createCloth(PxTransform(), *fabric, sheet.particles.data(), 0);
        if (cloth != nullptr)
            m_World.scene->addActor(*cloth);
        return cloth;
    }
    std::vector<PxClothParticle> Particles(PxCloth& cloth)
    {
        PxClothParticleData* data = cloth.lockParticleData(PxDataAccessFlag::eREADABLE);
        std::vector<PxClothParticle> copy(data->particles, data->particles + cloth.getNbParticles());
        data->unlock();
        return copy;
    }

    KitTestWorld m_World;
};

class PhysicsKitClothRecordingTest : public PhysicsKitClothTest
{
protected:
    PhysicsKitClothRecordingTest()
        : PhysicsKitClothTest(PxKitBackend::kRecording)
    {
    }
};
} // namespace

TEST_F(PhysicsKitClothTest, AFabricSplitsItsEdgesByGravityAndTethersEveryFreeParticle)
{
    ASSERT_TRUE(m_World.IsMade());
    const ClothSheet sheet(3, true);
    PxClothFabric* fabric = PxClothFabricCreate(*m_World.physics, sheet.Describe(), PxVec3(0.0f, -1.0f, 0.0f), true);
    ASSERT_NE(nullptr, fabric);
    EXPECT_EQ(9u, fabric->getNbParticles());
    ASSERT_EQ(3u, fabric->getNbPhases());
    EXPECT_EQ(PxClothFabricPhaseType::eVERTICAL, fabric->getPhaseType(0));
    EXPECT_EQ(PxClothFabricPhaseType::eHORIZONTAL, fabric->getPhaseType(1));
    EXPECT_EQ(PxClothFabricPhaseType::eBENDING, fabric->getPhaseType(2));
    // Six vertical edges; six horizontal and four diagonals, which lie at 45 degrees.
    EXPECT_EQ(6u, fabric->m_Phases[0].constraints.size());
    EXPECT_EQ(10u, fabric->m_Phases[1].constraints.size());
    // Eight edges are shared by two triangles: the cells' diagonals and the inner sides.
    EXPECT_EQ(8u, fabric->m_Phases[2].constraints.size());
    EXPECT_EQ(6u, fabric->getNbTethers());
    // The bottom-right corner hangs two edges below the fixed particle above it.
    EXPECT_EQ(8u, fabric->m_Tethers.back().particle);
    EXPECT_EQ(2u, fabric->m_Tethers.back().anchor);
    EXPECT_NEAR(2.0f, fabric->m_Tethers.back().length, 1e-5f);
    fabric->release();
}

TEST_F(PhysicsKitClothTest, AFabricIsRefusedForDescriptionsItCannotUse)
{
    ASSERT_TRUE(m_World.IsMade());
    const struct
    {
        const char* what;
        void (*spoil)(PxClothMeshDesc&, std::vector<PxU16>&);
    } cases[] = {
        { "an index past the points", [](PxClothMeshDesc&, std::vector<PxU16>& indices) { indices[4] = 9; } },
        { "no triangles", [](PxClothMeshDesc& desc, std::vector<PxU16>&) { desc.triangles.count = 0; } },
        { "a stride shorter than a point", [](PxClothMeshDesc& desc, std::vector<PxU16>&) { desc.points.stride = 8; } },
    };
    for (const auto& entry : cases)
    {
        ClothSheet sheet(3, true);
        PxClothMeshDesc desc = sheet.Describe();
        entry.spoil(desc, sheet.triangles);
        desc.triangles.data = sheet.triangles.data();
        const size_t errors = m_World.errors.messages.size();
        EXPECT_EQ(nullptr, PxClothFabricCreate(*m_World.physics, desc, PxVec3(0.0f, -1.0f, 0.0f), true)) << entry.what;
        EXPECT_EQ(errors + 1, m_World.errors.messages.size()) << entry.what;
    }
    ClothSheet sheet(3, true);
    sheet.particles[4].pos.x = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(nullptr, PxClothFabricCreate(*m_World.physics, sheet.Describe(), PxVec3(0.0f, -1.0f, 0.0f), true));
}

TEST_F(PhysicsKitClothTest, ASheetPinnedAlongItsTopRowFallsButStaysHeldByItsEdges)
{
    ASSERT_TRUE(m_World.IsMade());
    const ClothSheet sheet(4, true);
    PxCloth* cloth = MakeCloth(sheet);
    ASSERT_NE(nullptr, cloth);
    cloth->setSolverFrequency(240.0f);
    // Pushed along z, the sheet swings out of its plane and hangs down again.
    cloth->setExternalAcceleration(PxVec3(0.0f, 0.0f, 5.0f));
    m_World.Step(1.0f / 60.0f, 120);
    const std::vector<PxClothParticle> after = Particles(*cloth);
    for (PxU32 i = 0; i < 4; ++i)
        EXPECT_TRUE(after[i].pos == sheet.particles[i].pos) << i;
    for (PxU32 i = 4; i < after.size(); ++i)
    {
        ASSERT_TRUE(after[i].pos.isFinite()) << i;
        EXPECT_GT(after[i].pos.z, 0.0f) << i;
        // The tethers keep every particle within its row's depth of some fixed particle.
        PxReal reach = 1e9f;
        for (PxU32 top = 0; top < 4; ++top)
            reach = std::min(reach, (after[i].pos - after[top].pos).magnitude());
        EXPECT_LE(reach, static_cast<float>(i / 4) + 1e-3f) << i;
    }
    const PxBounds3 bounds = cloth->getWorldBounds(1.0f);
    EXPECT_LE(bounds.minimum.y, -2.0f);
    EXPECT_GE(bounds.minimum.y, -3.0f - 1e-3f);
    EXPECT_NEAR(0.0f, bounds.maximum.y, 1e-4f);
}

TEST_F(PhysicsKitClothTest, ConstraintsAndCollisionSpheresHoldTheParticles)
{
    ASSERT_TRUE(m_World.IsMade());
    const ClothSheet sheet(3, false);
    PxCloth* cloth = MakeCloth(sheet);
    ASSERT_NE(nullptr, cloth);
    // Pushed along z without gravity, each particle may leave its start by 0.25, particle 0 not at
    // all; a sphere in front of the centre particle stops it short.
    cloth->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
    cloth->setExternalAcceleration(PxVec3(0.0f, 0.0f, 2.0f));
    std::vector<PxClothParticleMotionConstraint> motion(sheet.particles.size());
    for (size_t i = 0; i < motion.size(); ++i)
    {
        motion[i].pos = sheet.particles[i].pos;
        motion[i].radius = i == 0 ? 0.0f : 0.25f;
    }
    cloth->setMotionConstraints(motion.data());
    PxClothCollisionSphere sphere;
    sphere.pos = PxVec3(1.0f, -1.0f, 0.3f);
    sphere.radius = 0.1f;
    cloth->setCollisionSpheres(&sphere, 1);
    m_World.Step(1.0f / 60.0f, 30);
    const std::vector<PxClothParticle> after = Particles(*cloth);
    EXPECT_TRUE(after[0].pos == sheet.particles[0].pos);
    for (size_t i = 1; i < after.size(); ++i)
        EXPECT_LE((after[i].pos - sheet.particles[i].pos).magnitude(), 0.25f + 1e-4f) << i;
    EXPECT_GT(after[8].pos.z, 0.2f);
    EXPECT_GT(after[4].pos.z, 0.05f);
    EXPECT_GE((after[4].pos - sphere.pos).magnitude(), 0.1f - 1e-4f);
}

TEST_F(PhysicsKitClothTest, NoFrequencyOrWrittenNaNStallsOrPoisonsTheSolver)
{
    ASSERT_TRUE(m_World.IsMade());
    const ClothSheet sheet(3, true);
    PxCloth* cloth = MakeCloth(sheet);
    ASSERT_NE(nullptr, cloth);
    cloth->setSolverFrequency(3.0e38f);
    PxClothParticleData* data = cloth->lockParticleData(PxDataAccessFlag::eWRITABLE);
    ASSERT_NE(nullptr, data);
    data->particles[5].pos.y = std::numeric_limits<float>::infinity();
    data->unlock();
    m_World.Step(1.0f / 60.0f, 3);
    for (const PxClothParticle& particle : Particles(*cloth))
        EXPECT_TRUE(particle.pos.isFinite());
}

TEST_F(PhysicsKitClothTest, ACalmClothSleepsUntilWokenAndASleepingOneDoesNotMove)
{
    ASSERT_TRUE(m_World.IsMade());
    const ClothSheet sheet(3, true);
    PxCloth* cloth = MakeCloth(sheet);
    ASSERT_NE(nullptr, cloth);
    cloth->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
    cloth->setSleepLinearVelocity(0.1f);
    m_World.Step(1.0f / 60.0f, 30);
    EXPECT_TRUE(cloth->isSleeping());
    cloth->setExternalAcceleration(PxVec3(0.0f, 0.0f, 5.0f));
    const std::vector<PxClothParticle> before = Particles(*cloth);
    m_World.Step(1.0f / 60.0f, 5);
    EXPECT_TRUE(Particles(*cloth)[8].pos == before[8].pos);
    cloth->wakeUp();
    m_World.Step(1.0f / 60.0f, 5);
    EXPECT_GT(Particles(*cloth)[8].pos.z, before[8].pos.z);
}

TEST_F(PhysicsKitClothRecordingTest, TheRecordingKitLogsClothCallsAndMovesNothing)
{
    ASSERT_TRUE(m_World.IsMade());
    const ClothSheet sheet(3, true);
    PxKitClearCallLog();
    PxCloth* cloth = MakeCloth(sheet);
    ASSERT_NE(nullptr, cloth);
    PxClothStretchConfig config;
    config.stiffness = 0.5f;
    cloth->setStretchConfig(PxClothFabricPhaseType::eBENDING, config);
    cloth->setClothFlag(PxClothFlag::eSWEPT_CONTACT, true);
    m_World.Step(1.0f / 60.0f, 10);
    EXPECT_EQ(1, PxKitCountCalls("PxClothFabricCreate"));
    EXPECT_EQ(1, PxKitCountCalls("PxPhysics::createCloth"));
    EXPECT_EQ(0.5f, cloth->getStretchConfig(PxClothFabricPhaseType::eBENDING).stiffness);
    EXPECT_EQ(static_cast<PxU32>(PxClothFlag::eSWEPT_CONTACT), cloth->getClothFlags());
    EXPECT_EQ(1u, m_World.scene->getNbActors(PxActorTypeSelectionFlag::eCLOTH));
    EXPECT_TRUE(Particles(*cloth)[8].pos == sheet.particles[8].pos);
}
