#include "Tests/Modules/Physics/PhysicsTestSupport.h"

using namespace physx;

namespace
{
PxFilterData PhysicsFilterWords(PxU32 word0, PxU32 word2)
{
    return PxFilterData(word0, 0, word2, 0);
}

PxRigidActor* AddActorOnLayer(bool dynamic, PxU32 layer)
{
    PxPhysics& physics = *GetDynamicsSDK();
    PxRigidActor* actor = dynamic ? static_cast<PxRigidActor*>(physics.createRigidDynamic(PxTransform()))
                                  : static_cast<PxRigidActor*>(physics.createRigidStatic(PxTransform()));
    PxShape* shape = actor->createShape(PxSphereGeometry(1.0f), *PhysicsManager::GetDefaultPxMaterial());
    shape->setSimulationFilterData(PhysicsFilterWords(layer, dynamic ? 0x2 : 0x1));
    GetDynamicsScene()->addActor(*actor);
    return actor;
}
} // namespace

using PhysicsLayerFilteringTest = PhysicsKitTest;

TEST_F(PhysicsLayerFilteringTest, IgnoringTwoLayersClearsBothBitsAndResetsTheirDynamicActorsOnce)
{
    PhysicsManager& manager = MakeManager();
    AddActorOnLayer(true, 3);
    AddActorOnLayer(true, 7);
    AddActorOnLayer(false, 5);
    PxKitClearCallLog();
    manager.IgnoreCollision(3, 5, true);
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 5), manager.GetLayerCollisionMatrix()[3]);
    EXPECT_EQ(0xFFFFFFFFu & ~(1u << 3), manager.GetLayerCollisionMatrix()[5]);
    EXPECT_TRUE(manager.GetIgnoreCollision(5, 3));
    EXPECT_EQ(1, PxKitCountCalls("PxScene::resetFiltering"));

    PxKitClearCallLog();
    manager.IgnoreCollision(3, 5, true);
    EXPECT_EQ(0, PxKitCountCalls("PxScene::resetFiltering"));

    manager.IgnoreCollision(5, 3, false);
    EXPECT_EQ(std::vector<unsigned>(32, 0xFFFFFFFFu), manager.GetLayerCollisionMatrix());
}

TEST_F(PhysicsLayerFilteringTest, LayersOutsideTheRangeAreRefusedWithAnError)
{
    PhysicsManager& manager = MakeManager();
    for (const auto& layers : { std::make_pair(32, 0), std::make_pair(0, -1) })
    {
        m_Console.Clear();
        manager.IgnoreCollision(layers.first, layers.second, true);
        EXPECT_TRUE(m_Console.Contains("layer numbers must be between 0 and 31"));
        m_Console.Clear();
        EXPECT_FALSE(manager.GetIgnoreCollision(layers.first, layers.second));
        EXPECT_TRUE(m_Console.Contains("layer numbers must be between 0 and 31"));
    }
    EXPECT_EQ(std::vector<unsigned>(32, 0xFFFFFFFFu), manager.GetLayerCollisionMatrix());
}

TEST_F(PhysicsLayerFilteringTest, TheFilterShaderChoosesPairFlagsFromAttributesAndWords)
{
    PhysicsManager& manager = MakeManager();
    manager.IgnoreCollision(1, 2, true);
    const PxU32 trigger = PxFilterObjectFlag::eTRIGGER;
    const PxU32 dynamic = PxFilterObjectFlag::eRIGID_DYNAMIC;
    const struct
    {
        const char* what;
        PxFilterObjectAttributes attributes0;
        PxFilterData data0;
        PxFilterObjectAttributes attributes1;
        PxFilterData data1;
        PxFilterFlags filter;
        PxPairFlags flags;
    } cases[] = {
        { "contact", dynamic, PhysicsFilterWords(0, 0x2), 0, PhysicsFilterWords(0, 0x1), 0, 0x401 },
        { "trigger", dynamic, PhysicsFilterWords(0, 0x2), trigger, PhysicsFilterWords(0, 0x1), 0, 0x14 },
        { "continuous against static", dynamic, PhysicsFilterWords(0, 0x6), 0, PhysicsFilterWords(0, 0x1), 0, 0xC01 },
        { "continuous against dynamic", dynamic, PhysicsFilterWords(0, 0x6), dynamic, PhysicsFilterWords(0, 0x2), 0,
            0x401 },
        { "continuous dynamic against dynamic", dynamic, PhysicsFilterWords(0, 0xE), dynamic,
            PhysicsFilterWords(0, 0x2), 0, 0xC01 },
        { "stay reports of one side", dynamic, PhysicsFilterWords(0x21C00, 0x2), 0, PhysicsFilterWords(0, 0x1), 0,
            0x61D },
        { "ignored layers", dynamic, PhysicsFilterWords(1, 0x2), 0, PhysicsFilterWords(2, 0x1), PxFilterFlag::eSUPPRESS,
            0x7777 },
        { "collisions disabled", dynamic, PhysicsFilterWords(0, 0x12), 0, PhysicsFilterWords(0, 0x1),
            PxFilterFlag::eSUPPRESS, 0x7777 },
    };
    for (const auto& c : cases)
    {
        PxPairFlags flags = 0x7777;
        const PxFilterFlags filter
            = SimulationFilterShader(c.attributes0, c.data0, c.attributes1, c.data1, flags, nullptr, 0);
        EXPECT_EQ(c.filter, filter) << c.what;
        EXPECT_EQ(c.flags, flags) << c.what;
    }
}
