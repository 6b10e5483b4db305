#include "Tests/Modules/Physics/PhysicsTestSupport.h"

#include "Modules/Physics/Cloth.h"
#include "Platform/PhysicsKit/PxCloth.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Runtime/Meshes/Mesh/MeshBuilders.h"

#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace
{
const float kFree = std::numeric_limits<float>::max();

// Lines of the call log that start with the operation.
std::vector<std::string> CallsOf(const char* operation)
{
    std::vector<std::string> lines;
    const std::string prefix = std::string(operation) + "(";
    for (const std::string& line : physx::PxKitCallLines())
    {
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    }
    return lines;
}
} // namespace

// Cloths on skinned renderers of a 3 x 3 sheet one unit apart, lying flat in the x-z plane with
// its first row along x, on the recording kit; the behaviour managers exist for each test.
class ClothTest : public PhysicsSceneTest
{
protected:
    explicit ClothTest(physx::PxKitBackend backend = physx::PxKitBackend::kRecording)
        : PhysicsSceneTest(backend)
    {
    }
    void SetUp() override
    {
        PhysicsSceneTest::SetUp();
        Behaviour::InitializeClass();
    }
    void TearDown() override
    {
        PhysicsSceneTest::TearDown();
        m_Meshes.DestroyAll();
        PhysicsManager::ReleaseClothingScene();
        Behaviour::CleanupClass();
    }

    // The sheet's nine points and eight triangles, with extra triangles first when given.
    Mesh& MakeSheet(const std::vector<uint16_t>& extra = {})
    {
        Mesh& mesh = m_Meshes.Make();
        std::vector<Vector3f> points;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                points.push_back(Vector3f(static_cast<float>(column), 0.0f, static_cast<float>(row)));
        mesh.SetVertices(points.data(), static_cast<int>(points.size()));
        std::vector<uint16_t> indices = extra;
        for (uint16_t row = 0; row < 2; ++row)
        {
            for (uint16_t column = 0; column < 2; ++column)
            {
                const uint16_t a = static_cast<uint16_t>(row * 3 + column);
                indices.insert(indices.end(),
                    { a, static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 1),
                        static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 4) });
            }
        }
        TestMeshes::SetIndices(mesh, indices);
        TestMeshes::AddSubMesh(mesh, 0, 0, static_cast<uint32_t>(indices.size()));
        return mesh;
    }
    struct ClothNode
    {
        TestSceneNode node;
        SkinnedMeshRenderer* renderer;
        Velto::Cloth* cloth;
    };
    ClothNode MakeCloth(Mesh* mesh)
    {
        ClothNode made { MakeNode("cloth"), nullptr, nullptr };
        made.renderer = &Attach<SkinnedMeshRenderer>(made.node);
        made.renderer->SetMesh(mesh);
        made.cloth = &Attach<Velto::Cloth>(made.node);
        return made;
    }
    // The sheet's points as a renderer's skinned vertex stream (positions only).
    static std::vector<Vector3f> SkinnedSheet()
    {
        std::vector<Vector3f> points;
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                points.push_back(Vector3f(static_cast<float>(column), 0.0f, static_cast<float>(row)));
        return points;
    }

    TestMeshes m_Meshes;
};

class ClothBulletTest : public ClothTest
{
protected:
    ClothBulletTest()
        : ClothTest(physx::PxKitBackend::kBullet)
    {
    }
};

TEST_F(ClothTest, SettersClampOutOfRangeValuesWithTheirError)
{
    ClothNode made = MakeCloth(&MakeSheet());
    Velto::Cloth& cloth = *made.cloth;
    const struct
    {
        const char* what;
        void (*set)(Velto::Cloth&);
        float (*get)(const Velto::Cloth&);
        const char* message;
        float stored;
    } cases[] = {
        { "friction 1.5", [](Velto::Cloth& c) { c.SetFriction(1.5f); },
            [](const Velto::Cloth& c) { return c.GetFriction(); }, "value must be smaller than or equal to 1", 1.0f },
        { "damping -1", [](Velto::Cloth& c) { c.SetDamping(-1.0f); },
            [](const Velto::Cloth& c) { return c.GetDamping(); }, "value must be greater than or equal to 0", 0.0f },
        { "bending 2", [](Velto::Cloth& c) { c.SetBendingStiffness(2.0f); },
            [](const Velto::Cloth& c) { return c.GetBendingStiffness(); }, "value must be smaller than or equal to 1",
            1.0f },
        { "stretching 0", [](Velto::Cloth& c) { c.SetStretchingStiffness(0.0f); },
            [](const Velto::Cloth& c) { return c.GetStretchingStiffness(); }, "value must be greater than 0", 0.0f },
        { "collision mass scale -2", [](Velto::Cloth& c) { c.SetCollisionMassScale(-2.0f); },
            [](const Velto::Cloth& c) { return c.GetCollisionMassScale(); }, "value must be greater than or equal to 0",
            0.0f },
        { "sleep threshold -1", [](Velto::Cloth& c) { c.SetSleepThreshold(-1.0f); },
            [](const Velto::Cloth& c) { return c.GetSleepThreshold(); }, "value must be greater than or equal to 0",
            0.0f },
        { "solver frequency 0", [](Velto::Cloth& c) { c.SetSolverFrequency(0); },
            [](const Velto::Cloth& c) { return static_cast<float>(c.GetSolverFrequency()); },
            "value must be greater than or equal to 1", 1.0f },
    };
    for (const auto& entry : cases)
    {
        m_Console.Clear();
        entry.set(cloth);
        EXPECT_EQ(entry.stored, entry.get(cloth)) << entry.what;
        EXPECT_EQ(1, m_Console.Count(entry.message)) << entry.what;
    }
    m_Console.Clear();
    cloth.SetFriction(0.25f);
    EXPECT_EQ(0.25f, cloth.GetFriction());
    EXPECT_FALSE(m_Console.Contains("value must"));
}

TEST_F(ClothTest, CreatingBuildsTheFabricFromTheSheetAndPushesEverySetting)
{
    ClothNode made = MakeCloth(&MakeSheet());
    made.cloth->Reset();
    physx::PxKitClearCallLog();
    made.cloth->Create();
    ASSERT_NE(nullptr, made.cloth->GetPxCloth());
    EXPECT_EQ(made.cloth, made.renderer->GetCloth());
    EXPECT_EQ(9u, made.cloth->GetParticleCount());
    EXPECT_EQ(9u, made.cloth->GetCoefficients().size());
    EXPECT_EQ(kFree, made.cloth->GetCoefficients()[4].maxDistance);
    // Nine points at a stride of 16 bytes, eight triangles of 16-bit indices, the scene's gravity.
    const std::vector<std::string> fabric = CallsOf("PxClothFabricCreate");
    ASSERT_EQ(1u, fabric.size());
    EXPECT_EQ("PxClothFabricCreate(9, 16, 16, 8, 6, 0, 0x2, (0, -9.81, 0), true)", fabric[0]);
    EXPECT_EQ(std::vector<std::string> { "PxCloth::setSolverFrequency(120)" }, CallsOf("PxCloth::setSolverFrequency"));
    EXPECT_EQ(std::vector<std::string> { "PxCloth::setClothFlag(2, true)" }, CallsOf("PxCloth::setClothFlag"));
    EXPECT_EQ(std::vector<std::string> { "PxCloth::setActorFlag(2, false)" }, CallsOf("PxCloth::setActorFlag"));
    // No particle is fixed, so the tethers have nothing to hold on to.
    EXPECT_EQ(std::vector<std::string> { "PxCloth::setTetherConfig(0, 1)" }, CallsOf("PxCloth::setTetherConfig"));
    const std::vector<std::string> virtualParticles = CallsOf("PxCloth::setVirtualParticles");
    ASSERT_EQ(1u, virtualParticles.size());
    EXPECT_EQ(0u, virtualParticles[0].find("PxCloth::setVirtualParticles(8, 1, (0.333333"));
    EXPECT_EQ(1u, PhysicsManager::GetClothingScene()->getNbActors(physx::PxActorTypeSelectionFlag::eCLOTH));

    made.cloth->SetUseVirtualParticles(false);
    EXPECT_EQ("PxCloth::setVirtualParticles(0, 1, (0.333333, 0.333333, 0.333333))",
        CallsOf("PxCloth::setVirtualParticles").back());
    EXPECT_FALSE(made.cloth->GetUseVirtualParticles());
}

TEST_F(ClothTest, TrianglesWithoutAreaAreDroppedAndAllOfThemLeaveNoFabric)
{
    // (3, 3, 5) goes; the last triangle takes its place and is kept.
    ClothNode made = MakeCloth(&MakeSheet({ 3, 3, 5 }));
    physx::PxKitClearCallLog();
    made.cloth->Create();
    ASSERT_EQ(1u, CallsOf("PxClothFabricCreate").size());
    EXPECT_NE(std::string::npos, CallsOf("PxClothFabricCreate")[0].find("(9, 16, 16, 8, 6,"));

    Mesh& flat = m_Meshes.Make();
    const Vector3f points[] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 1, 0) };
    flat.SetVertices(points, 3);
    TestMeshes::SetIndices(flat, { 0, 0, 1, 2, 2, 1 });
    TestMeshes::AddSubMesh(flat, 0, 0, 6);
    ClothNode degenerate = MakeCloth(&flat);
    m_Console.Clear();
    degenerate.cloth->Create();
    EXPECT_EQ(nullptr, degenerate.cloth->GetPxCloth());
    EXPECT_EQ(1, m_Console.Count("Cannot initialize Cloth: Could not create PhysX PxClothFabric"));
}

TEST_F(ClothTest, ACreationItCannotMakeSaysWhyAndLeavesNoKitCloth)
{
    TestSceneNode bare = MakeNode("bare");
    Velto::Cloth& lonely = Attach<Velto::Cloth>(bare);
    m_Console.Clear();
    lonely.Create();
    EXPECT_EQ(1, m_Console.Count("Cannot initialize Cloth: Missing SkinnedMeshRenderer component"));
    EXPECT_EQ(nullptr, lonely.GetPxCloth());

    ClothNode made = MakeCloth(&MakeSheet());
    made.cloth->Create();
    ASSERT_NE(nullptr, made.cloth->GetPxCloth());
    std::vector<Velto::Cloth::ClothConstrainCoefficients> fixed(9, { 0.0f, kFree });
    made.cloth->SetCoefficients(fixed.data());
    m_Console.Clear();
    made.cloth->Create();
    EXPECT_EQ(nullptr, made.cloth->GetPxCloth());
    EXPECT_EQ(1, m_Console.Count("All cloth particles are fixed so the Cloth component is not initialized"));
}

TEST_F(ClothTest, SpherePairsShareTheirSpheresAndMakeCapsulesOnlyOfTwoDifferentOnes)
{
    ClothNode made = MakeCloth(&MakeSheet());
    TestSceneNode a = MakeNode("a"), b = MakeNode("b"), c = MakeNode("c"), d = MakeNode("d");
    SphereCollider& sphereA = AddSphere(a);
    SphereCollider& sphereB = AddSphere(b);
    SphereCollider& sphereC = AddSphere(c);
    CapsuleCollider& capsule = AddCapsule(d, 0.5f, 3.0f, 0);
    made.cloth->Create();
    physx::PxCloth* kit = made.cloth->GetPxCloth();
    ASSERT_NE(nullptr, kit);
    const struct
    {
        const char* what;
        std::vector<std::pair<SphereCollider*, SphereCollider*>> pairs;
        bool withCapsule;
        physx::PxU32 spheres, capsules;
    } cases[] = {
        { "one sphere twice", { { &sphereA, &sphereA } }, false, 1, 0 },
        { "two pairs sharing a sphere", { { &sphereA, &sphereB }, { &sphereB, &sphereC } }, false, 3, 2 },
        { "a pair with a missing second", { { &sphereA, nullptr } }, false, 1, 0 },
        { "a capsule collider after a pair", { { &sphereA, &sphereB } }, true, 4, 2 },
    };
    for (const auto& entry : cases)
    {
        std::vector<ClothSphereColliderPair>& pairs = made.cloth->GetSphereColliders();
        pairs.clear();
        for (const auto& pair : entry.pairs)
        {
            ClothSphereColliderPair stored;
            stored.first = PPtr<SphereCollider>(pair.first != nullptr ? pair.first->GetInstanceID() : 0);
            stored.second = PPtr<SphereCollider>(pair.second != nullptr ? pair.second->GetInstanceID() : 0);
            pairs.push_back(stored);
        }
        made.cloth->GetCapsuleColliders().clear();
        if (entry.withCapsule)
            made.cloth->GetCapsuleColliders().push_back(PPtr<CapsuleCollider>(capsule.GetInstanceID()));
        made.cloth->SetupColliders();
        EXPECT_EQ(entry.spheres, kit->getNbCollisionSpheres()) << entry.what;
        EXPECT_EQ(entry.capsules, kit->getNbCollisionCapsules()) << entry.what;
    }
    // The capsule lies along x with a cylinder of 2: its end spheres sit one unit either side.
    std::vector<physx::PxClothCollisionSphere> spheres(kit->getNbCollisionSpheres());
    kit->getCollisionSpheres(spheres.data());
    EXPECT_NEAR(1.0f, spheres[2].pos.x, 1e-5f);
    EXPECT_NEAR(-1.0f, spheres[3].pos.x, 1e-5f);
    EXPECT_NEAR(0.5f, spheres[3].radius, 1e-5f);
}

TEST_F(ClothTest, MotionConstraintsStayWhileFadingAndGoWhenEveryParticleIsFree)
{
    ClothNode made = MakeCloth(&MakeSheet());
    made.cloth->Create();
    physx::PxCloth* kit = made.cloth->GetPxCloth();
    ASSERT_NE(nullptr, kit);
    std::vector<Vector3f> skinned = SkinnedSheet();
    // A new cloth fades in from 0: the constraints are kept so the read-back can blend.
    made.cloth->SetUpSkinnedBuffers(skinned.data(), nullptr, nullptr, sizeof(Vector3f));
    EXPECT_EQ(9u, kit->getNbMotionConstraints());
    made.cloth->SetEnabledFading(true, 0.0f);
    made.cloth->LateUpdate();
    EXPECT_EQ(1.0f, made.cloth->GetFadeValue());
    made.cloth->SetUpSkinnedBuffers(skinned.data(), nullptr, nullptr, sizeof(Vector3f));
    EXPECT_EQ(0u, kit->getNbMotionConstraints());
    // One limited particle brings them all back, the others unlimited.
    std::vector<Velto::Cloth::ClothConstrainCoefficients> coefficients(9, { kFree, kFree });
    coefficients[0].maxDistance = 0.5f;
    made.cloth->SetCoefficients(coefficients.data());
    made.cloth->SetUpSkinnedBuffers(skinned.data(), nullptr, nullptr, sizeof(Vector3f));
    ASSERT_EQ(9u, kit->getNbMotionConstraints());
    std::vector<physx::PxClothParticleMotionConstraint> motion(9);
    kit->getMotionConstraints(motion.data());
    EXPECT_EQ(0.5f, motion[0].radius);
    EXPECT_EQ(kFree, motion[8].radius);
}

TEST_F(ClothTest, AnotherMeshRebuildsTheClothWithFreshCoefficients)
{
    ClothNode made = MakeCloth(&MakeSheet());
    made.cloth->Create();
    std::vector<Velto::Cloth::ClothConstrainCoefficients> coefficients(9, { 0.5f, 0.1f });
    made.cloth->SetCoefficients(coefficients.data());
    Mesh& other = MakeSheet();
    made.renderer->SetMesh(&other);
    std::vector<Vector3f> skinned = SkinnedSheet();
    made.cloth->SetUpSkinnedBuffers(skinned.data(), nullptr, nullptr, sizeof(Vector3f));
    ASSERT_NE(nullptr, made.cloth->GetPxCloth());
    ASSERT_EQ(9u, made.cloth->GetCoefficients().size());
    for (const Velto::Cloth::ClothConstrainCoefficients& coefficient : made.cloth->GetCoefficients())
    {
        EXPECT_EQ(kFree, coefficient.maxDistance);
        EXPECT_EQ(kFree, coefficient.collisionSphereDistance);
    }
}

TEST_F(ClothTest, TheRandomAccelerationAddsAPartWithinItsSizeEachFrame)
{
    ClothNode made = MakeCloth(&MakeSheet());
    made.cloth->Create();
    ASSERT_NE(nullptr, made.cloth->GetPxCloth());
    made.cloth->SetRandomAcceleration(Vector3f(1.0f, 0.0f, 0.0f));
    made.cloth->SetExternalAcceleration(Vector3f(0.0f, 2.0f, 0.0f));
    physx::PxKitClearCallLog();
    for (int frame = 0; frame < 20; ++frame)
        made.cloth->LateUpdate();
    const std::vector<std::string> pushes = CallsOf("PxCloth::setExternalAcceleration");
    ASSERT_EQ(20u, pushes.size());
    for (const std::string& push : pushes)
    {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        ASSERT_EQ(3, std::sscanf(push.c_str(), "PxCloth::setExternalAcceleration((%f, %f, %f))", &x, &y, &z)) << push;
        EXPECT_GT(x, -1.0f);
        EXPECT_LE(x, 1.0f);
        EXPECT_EQ(2.0f, y);
        EXPECT_EQ(0.0f, z);
    }
    EXPECT_NE(pushes.front(), pushes.back());
    // The changed accelerations wake the cloth once.
    EXPECT_EQ(1, physx::PxKitCountCalls("PxCloth::wakeUp"));
}

TEST_F(ClothBulletTest, AClothPinnedAlongItsTopRowHangsWithinItsMaximumDistances)
{
    ClothNode made = MakeCloth(&MakeSheet());
    made.cloth->Create();
    std::vector<Velto::Cloth::ClothConstrainCoefficients> coefficients(9, { 0.75f, kFree });
    for (int top = 0; top < 3; ++top)
        coefficients[top].maxDistance = 0.0f;
    made.cloth->SetCoefficients(coefficients.data());
    made.cloth->Create();
    ASSERT_NE(nullptr, made.cloth->GetPxCloth());
    const bool wasPlaying = IsWorldPlaying();
    SetIsWorldPlaying(true);
    m_Time->SetDeltaTimeHack(1.0f / 60.0f);
    std::vector<Vector3f> skinned = SkinnedSheet();
    std::vector<Vector3f> drawn = skinned;
    for (int frame = 0; frame < 90; ++frame)
    {
        drawn = skinned;
        made.cloth->SetUpSkinnedBuffers(drawn.data(), nullptr, nullptr, sizeof(Vector3f));
        made.cloth->LateUpdate();
        m_PhysicsManager->SkinnedClothUpdate();
    }
    SetIsWorldPlaying(wasPlaying);
    // The read-back wrote the simulated sheet into the renderer's vertices.
    for (int i = 0; i < 9; ++i)
    {
        const float limit = i < 3 ? 0.0f : 0.75f;
        EXPECT_LE(Magnitude(drawn[i] - skinned[i]), limit + 1e-4f) << i;
        EXPECT_EQ(drawn[i], made.cloth->GetVertices()[i]) << i;
    }
    // The free rows swung down as far as their leash allows.
    EXPECT_LT(drawn[8].y, -0.5f);
}
