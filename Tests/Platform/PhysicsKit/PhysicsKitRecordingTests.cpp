#include "Tests/Platform/PhysicsKit/PhysicsKitTestSupport.h"

#include <gtest/gtest.h>

using namespace physx;

TEST(PhysicsKitRecordingTest, EachCallIsLoggedWithItsObjectAndArguments)
{
    KitTestWorld world(PxKitBackend::kRecording);
    ASSERT_TRUE(world.IsMade());
    PxKitClearCallLog();
    PxRigidDynamic* body = world.physics->createRigidDynamic(PxTransform(PxVec3(1, 2, 3)));
    body->addForce(PxVec3(2, 0, 0), PxForceMode::eIMPULSE, true);
    world.scene->addActor(*body);
    const std::vector<PxKitCall>& log = PxKitCallLog();
    ASSERT_EQ(3u, log.size());
    EXPECT_EQ("PxPhysics::createRigidDynamic", log[0].operation);
    EXPECT_EQ("(1, 2, 3) (0, 0, 0, 1)", log[0].arguments);
    EXPECT_EQ(body->getKitId(), log[1].object);
    EXPECT_EQ("PxRigidDynamic::addForce", log[1].operation);
    EXPECT_EQ("(2, 0, 0), 1, true", log[1].arguments);
    EXPECT_EQ("PxScene::addActor", log[2].operation);
    EXPECT_EQ(world.scene->getKitId(), log[2].object);
}

TEST(PhysicsKitRecordingTest, GettersAnswerWhatWasSetAndSimulateMovesNothing)
{
    KitTestWorld world(PxKitBackend::kRecording);
    ASSERT_TRUE(world.IsMade());
    PxRigidDynamic* body = world.AddBox(PxVec3(0, 10, 0), PxVec3(0.5f));
    body->setLinearVelocity(PxVec3(0, -3, 0));
    body->setMass(4.0f);
    body->setSolverIterationCounts(7, 1);
    world.Step(0.02f, 10);
    EXPECT_EQ(10.0f, body->getGlobalPose().p.y);
    EXPECT_EQ(-3.0f, body->getLinearVelocity().y);
    EXPECT_EQ(4.0f, body->getMass());
    PxU32 position = 0, velocity = 0;
    body->getSolverIterationCounts(position, velocity);
    EXPECT_EQ(7u, position);
    EXPECT_EQ(10, PxKitCountCalls("PxScene::simulate"));
    EXPECT_EQ(10, world.dispatcher.submitted);
}

TEST(PhysicsKitRecordingTest, FetchResultsDeliversTheScriptedReportsOnce)
{
    KitTestWorld world(PxKitBackend::kRecording);
    ASSERT_TRUE(world.IsMade());
    PxRigidDynamic* body = world.AddBox(PxVec3(), PxVec3(0.5f));
    PxShape* shape = nullptr;
    body->getShapes(&shape, 1);
    PxContactPairHeader header;
    header.actors[0] = body;
    PxContactPair pair;
    pair.shapes[0] = shape;
    pair.events = PxPairFlag::eNOTIFY_TOUCH_FOUND;
    pair.contactCount = 20;
    PxKitScriptContactReport(header, { pair });
    PxTriggerPair trigger;
    trigger.triggerShape = shape;
    trigger.status = PxPairFlag::eNOTIFY_TOUCH_LOST;
    PxKitScriptTriggerReport(trigger);
    PxKitScriptConstraintBreak(PxConstraintInfo());
    world.Step(0.02f, 2);
    ASSERT_EQ(1u, world.events.contacts.size());
    EXPECT_EQ(shape, world.events.contacts[0].shape0);
    ASSERT_EQ(1u, world.events.triggers.size());
    EXPECT_EQ(PxPairFlag::eNOTIFY_TOUCH_LOST, world.events.triggers[0]);
    EXPECT_EQ(1, world.events.breaks);
    PxContactPairPoint points[32];
    EXPECT_EQ(16u, pair.extractContacts(points, 32));
}

TEST(PhysicsKitRecordingTest, ActorSelectionsCountStaticAndDynamicActors)
{
    KitTestWorld world(PxKitBackend::kRecording);
    ASSERT_TRUE(world.IsMade());
    world.AddStaticBox(PxVec3(), PxVec3(1.0f));
    world.AddBox(PxVec3(), PxVec3(1.0f));
    world.AddBox(PxVec3(), PxVec3(1.0f));
    EXPECT_EQ(1u, world.scene->getNbActors(PxActorTypeSelectionFlag::eRIGID_STATIC));
    EXPECT_EQ(2u, world.scene->getNbActors(PxActorTypeSelectionFlag::eRIGID_DYNAMIC));
    EXPECT_EQ(3u,
        world.scene->getNbActors(PxActorTypeSelectionFlag::eRIGID_STATIC | PxActorTypeSelectionFlag::eRIGID_DYNAMIC));
    EXPECT_EQ(0u, world.scene->getNbActors(PxActorTypeSelectionFlag::eCLOTH));
    PxRigidActor* actors[2] = {};
    EXPECT_EQ(2u, world.scene->getActors(3, actors, 2, 1));
}

TEST(PhysicsKitRecordingTest, TheErrorLevelHidesMaskedCodes)
{
    KitTestWorld world(PxKitBackend::kRecording);
    ASSERT_TRUE(world.IsMade());
    world.foundation->setErrorLevel(static_cast<PxErrorCode::Enum>(~PxErrorCode::eINVALID_PARAMETER));
    world.material->setStaticFriction(-1.0f);
    EXPECT_TRUE(world.errors.codes.empty());
    world.foundation->setErrorLevel(PxErrorCode::eMASK_ALL);
    world.material->setStaticFriction(-1.0f);
    EXPECT_EQ(1u, world.errors.codes.size());
    EXPECT_EQ(0.6f, world.material->getStaticFriction());
}

TEST(PhysicsKitRecordingTest, ARefusedPhysicsObjectAndASecondFoundationAreNull)
{
    KitTestWorld world(PxKitBackend::kRecording);
    ASSERT_TRUE(world.IsMade());
    KitTestAllocator allocator;
    KitTestErrors errors;
    EXPECT_EQ(nullptr, PxCreateFoundation(PX_PHYSICS_VERSION, allocator, errors));
    EXPECT_EQ(1u, errors.codes.size());
    PxKitRefuseNextPhysics();
    world.physics->release();
    world.physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *world.foundation, PxTolerancesScale());
    EXPECT_EQ(nullptr, world.physics);
    world.physics = PxCreateBasePhysics(PX_PHYSICS_VERSION, *world.foundation, PxTolerancesScale());
    EXPECT_NE(nullptr, world.physics);
}

TEST(PhysicsKitRecordingTest, CombineModesTakeTheHigherModeOfTheTwo)
{
    EXPECT_EQ(0.5f, PxCombineMaterialValues(0.0f, PxCombineMode::eAVERAGE, 1.0f, PxCombineMode::eAVERAGE));
    EXPECT_EQ(0.0f, PxCombineMaterialValues(0.0f, PxCombineMode::eMIN, 1.0f, PxCombineMode::eAVERAGE));
    EXPECT_EQ(0.25f, PxCombineMaterialValues(0.5f, PxCombineMode::eMIN, 0.5f, PxCombineMode::eMULTIPLY));
    EXPECT_EQ(1.0f, PxCombineMaterialValues(0.0f, PxCombineMode::eMULTIPLY, 1.0f, PxCombineMode::eMAX));
}
