#include "Tests/Modules/Physics/PhysicsTestSupport.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/TimeManager.h"

#include <algorithm>

using namespace physx;

namespace
{
std::vector<std::string> PhysicsKitLinesFrom(size_t first)
{
    const std::vector<std::string> lines = PxKitCallLines();
    return std::vector<std::string>(lines.begin() + static_cast<long>(std::min(first, lines.size())), lines.end());
}
// What a version-1 file stored: the old spellings of the bounce threshold and the trigger setting.
struct PhysicsManagerVersion1Data
{
    DECLARE_SERIALIZE(PhysicsManager)
    float m_BounceTreshold = 5.0f;
    int m_SolverIterationCount = 1000;
    bool m_RaycastsHitTriggers = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(m_BounceTreshold, "m_BounceTreshold");
        transfer.Transfer(m_SolverIterationCount, "m_SolverIterationCount");
        transfer.Transfer(m_RaycastsHitTriggers, "m_RaycastsHitTriggers");
        transfer.Align();
    }
};
} // namespace

using PhysicsManagerTest = PhysicsKitTest;

TEST_F(PhysicsManagerTest, StartUpHandsTheKitItsVersionToleranceCookingAndScene)
{
    const std::vector<std::string> expected = {
        "PxCreateFoundation(0x3030100)",
        "PxFoundation::setErrorLevel(0xFFFFFF7D)",
        "PxCreateBasePhysics(0x3030100, 1, 1000, 10)",
        "PxRegisterArticulations()",
        "PxRegisterHeightFields()",
        "PxRegisterCloth()",
        "PxRegisterParticles()",
        "PxInitExtensions()",
        "PxCreateCooking(0x3030100, 3, 0.025, 0.06, 0.55)",
        "PxInitVehicleSDK()",
        "PxPhysics::createScene((0, -9.81, 0), 0x4)",
        "PxScene::setGravity((0, -9.81, 0))",
        "PxPhysics::createMaterial(1, 1, 0.01)",
        "PxPhysics::createMaterial(0, 0, 1)",
        "PxMaterial::setFlag(0x1, true)",
    };
    EXPECT_EQ(expected, PxKitCallLines());
    ASSERT_NE(nullptr, GetDynamicsSDK());
    ASSERT_NE(nullptr, GetDynamicsScene());
    EXPECT_EQ(PxSceneFlag::eENABLE_CCD, GetDynamicsScene()->getFlags());
    EXPECT_EQ(PxPlatform::eARM, GetCooking()->getParams().targetPlatform);
    for (int slot = kPlayerLoopPhysicsFixedUpdate; slot <= kPlayerLoopPhysicsResetInterpolatedTransforms; ++slot)
        EXPECT_NE(nullptr, gPlayerLoopCallbacks.slots[slot]) << slot;
}

TEST_F(PhysicsManagerTest, ARefusedPhysicsObjectEndsTheSetUpAndEverySetterIsIgnored)
{
    PhysicsManager::CleanupClass();
    PxKitClearCallLog();
    PxKitRefuseNextPhysics();
    PhysicsManager::InitializeClass();
    EXPECT_TRUE(m_Console.Contains("Couldn't load physics"));
    const std::vector<std::string> lines = PxKitCallLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ("PxCreateBasePhysics(0x3030100, 1, 1000, 10)", lines.back());
    EXPECT_EQ(nullptr, GetDynamicsSDK());
    EXPECT_EQ(nullptr, GetDynamicsScene());

    PhysicsManager& manager = MakeManager();
    m_Console.Clear();
    manager.SetSolverIterationCount(50);
    manager.SetDefaultContactOffset(0.0f);
    manager.SetSleepThreshold(3.0f);
    manager.SetBounceThreshold(9.0f);
    manager.FixedUpdate();
    EXPECT_EQ(6, manager.GetSolverIterationCount());
    EXPECT_EQ(0.005f, manager.GetSleepThreshold());
    EXPECT_EQ(2.0f, manager.GetBounceThreshold());
    EXPECT_EQ("", m_Console.Get());
    EXPECT_EQ(lines.size(), PxKitCallLines().size());
}

TEST_F(PhysicsManagerTest, TheSolverIterationCountIsKeptWithinOneToAHundred)
{
    PhysicsManager& manager = MakeManager();
    const struct
    {
        int given, stored;
    } cases[] = { { 0, 1 }, { -5, 1 }, { 1, 1 }, { 50, 50 }, { 100, 100 }, { 1000, 100 } };
    for (const auto& c : cases)
    {
        manager.SetSolverIterationCount(c.given);
        EXPECT_EQ(c.stored, manager.GetSolverIterationCount()) << c.given;
    }
}

TEST_F(PhysicsManagerTest, ANonPositiveDefaultContactOffsetIsRefusedWithAnError)
{
    PhysicsManager& manager = MakeManager();
    for (float offset : { 0.0f, -1.0f })
    {
        m_Console.Clear();
        manager.SetDefaultContactOffset(offset);
        EXPECT_TRUE(m_Console.Contains("The default contact offset must be greater than zero")) << offset;
        EXPECT_EQ(0.01f, manager.GetDefaultContactOffset());
    }
    manager.SetDefaultContactOffset(0.5f);
    EXPECT_EQ(0.5f, manager.GetDefaultContactOffset());
}

TEST_F(PhysicsManagerTest, AwakePushesGravityBounceAndTheDefaultMaterialIntoTheScene)
{
    const size_t before = PxKitCallLog().size();
    PhysicsManager& manager = MakeManager();
    const std::vector<std::string> lines = PhysicsKitLinesFrom(before);
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "PxScene::setSimulationEventCallback(callback)"));
    EXPECT_NE(lines.end(), std::find(lines.begin(), lines.end(), "PxScene::setBounceThresholdVelocity(2)"));
    EXPECT_EQ(&manager, GetDynamicsScene()->getSimulationEventCallback());
    PxMaterial* material = PhysicsManager::GetDefaultPxMaterial();
    ASSERT_NE(nullptr, material);
    EXPECT_EQ(0.6f, material->getDynamicFriction());
    EXPECT_EQ(0.6f, material->getStaticFriction());
    EXPECT_EQ(0.0f, material->getRestitution());
}

TEST_F(PhysicsManagerTest, TheSameGravityTwiceReachesTheSceneOnce)
{
    PhysicsManager& manager = MakeManager();
    PxKitClearCallLog();
    manager.SetGravity(Vector3f(0.0f, -1.0f, 0.0f));
    manager.SetGravity(Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(1, PxKitCountCalls("PxScene::setGravity"));
    EXPECT_EQ(-1.0f, GetDynamicsScene()->getGravity().y);
}

TEST_F(PhysicsManagerTest, ASceneLeftWithoutActorsIsMadeAnewAfterTheWorldIsDestroyed)
{
    PhysicsManager& manager = MakeManager();
    manager.SetGravity(Vector3f(0.0f, -2.0f, 0.0f));
    PxScene* first = GetDynamicsScene();
    PxRigidStatic* actor = GetDynamicsSDK()->createRigidStatic(PxTransform());
    first->addActor(*actor);
    manager.RecreateScene();
    EXPECT_EQ(first, GetDynamicsScene());
    actor->release();
    PxKitClearCallLog();
    manager.RecreateScene();
    EXPECT_EQ(1, PxKitCountCalls("PxScene::release"));
    EXPECT_EQ(1, PxKitCountCalls("PxPhysics::createScene"));
    ASSERT_NE(nullptr, GetDynamicsScene());
    EXPECT_EQ(-2.0f, GetDynamicsScene()->getGravity().y);
    EXPECT_EQ(&manager, GetDynamicsScene()->getSimulationEventCallback());
}

TEST_F(PhysicsManagerTest, ResetRestoresTheDefaultsOfTheSettings)
{
    PhysicsManager& manager = MakeManager();
    manager.SetGravity(Vector3f(1.0f, 2.0f, 3.0f));
    manager.SetSolverIterationCount(20);
    manager.Reset();
    EXPECT_EQ(Vector3f(0.0f, -9.81f, 0.0f), manager.GetGravity());
    EXPECT_EQ(6, manager.GetSolverIterationCount());
    EXPECT_EQ(std::vector<unsigned>(32, 0xFFFFFFFFu), manager.GetLayerCollisionMatrix());
}

TEST_F(PhysicsManagerTest, AFixedStepSimulatesTheFixedDeltaFetchesAndCountsTheTime)
{
    PhysicsManager& manager = MakeManager();
    Object* previous = GetManagerPtrFromContext(kTimeManager);
    TimeManager* time
        = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    SetManagerPtrInContext(kTimeManager, time);
    PxKitClearCallLog();
    manager.FixedUpdate();
    manager.FixedUpdate();
    const std::vector<std::string> expected = { "PxScene::simulate(0.02, task, 0, true)", "PxScene::fetchResults(true)",
        "PxScene::simulate(0.02, task, 0, true)", "PxScene::fetchResults(true)" };
    EXPECT_EQ(expected, PxKitCallLines());
    EXPECT_DOUBLE_EQ(2.0 * static_cast<double>(0.02f), manager.GetSimulatedTime());
    SetManagerPtrInContext(kTimeManager, previous);
    DestroySingleObject(time);
}

TEST_F(PhysicsManagerTest, OldDataLoadsTheMisspelledBounceThresholdAndTheRaycastTriggerSetting)
{
    PhysicsManager& manager = MakeManager();
    PhysicsManagerVersion1Data stored;
    ReadThroughTypeTree(stored, manager);
    EXPECT_EQ(5.0f, manager.GetBounceThreshold());
    EXPECT_FALSE(manager.GetQueriesHitTriggers());
    EXPECT_EQ(100, manager.GetSolverIterationCount());
    EXPECT_EQ(0.01f, manager.GetDefaultContactOffset());
}

TEST_F(PhysicsManagerTest, ThePlayerLoopHooksDoNothingWhileNoManagerIsLoaded)
{
    ASSERT_EQ(nullptr, GetPhysicsManagerPtr());
    PxKitClearCallLog();
    for (int slot = kPlayerLoopPhysicsFixedUpdate; slot <= kPlayerLoopPhysicsResetInterpolatedTransforms; ++slot)
        gPlayerLoopCallbacks.slots[slot]();
    EXPECT_TRUE(PxKitCallLog().empty());
}

namespace
{
// Stored data whose layer matrix has too few words.
struct PhysicsManagerShortMatrixData
{
    DECLARE_SERIALIZE(PhysicsManager)
    std::vector<unsigned> m_LayerCollisionMatrix = { 0xFFFFFFFEu, 0x1u };

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_LayerCollisionMatrix, "m_LayerCollisionMatrix");
    }
};
} // namespace

TEST_F(PhysicsManagerTest, AStoredLayerMatrixOfAnotherLengthGetsOneWordPerLayer)
{
    PhysicsManager& manager = MakeManager();
    PhysicsManagerShortMatrixData stored;
    ReadThroughTypeTree(stored, manager);
    ASSERT_EQ(32u, manager.GetLayerCollisionMatrix().size());
    EXPECT_TRUE(manager.GetIgnoreCollision(0, 0));
    EXPECT_FALSE(manager.GetIgnoreCollision(31, 31)) << "missing layers collide with all";
    stored.m_LayerCollisionMatrix.assign(40, 0u);
    ReadThroughTypeTree(stored, manager);
    EXPECT_EQ(32u, manager.GetLayerCollisionMatrix().size());
}
