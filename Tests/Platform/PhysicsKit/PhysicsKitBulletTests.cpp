#include "Tests/Platform/PhysicsKit/PhysicsKitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace physx;

namespace
{
int CountKitEvents(const KitTestEvents& events, PxPairFlags flag)
{
    int count = 0;
    for (const KitTestEvents::Contact& contact : events.contacts)
        count += (contact.events & flag) != 0 ? 1 : 0;
    return count;
}
} // namespace

TEST(PhysicsKitBulletTest, ALoneBodyFallsHalfGTSquaredInOneSecond)
{
    KitTestWorld world(PxKitBackend::kBullet);
    ASSERT_TRUE(world.IsMade());
    PxRigidDynamic* body = world.AddBox(PxVec3(0, 10, 0), PxVec3(0.5f));
    body->setAngularDamping(0.0f);
    world.Step(0.02f, 50);
    EXPECT_NEAR(10.0f - 4.905f, body->getGlobalPose().p.y, 0.15f);
    EXPECT_NEAR(-9.81f, body->getLinearVelocity().y, 0.2f);
}

TEST(PhysicsKitBulletTest, ABoxDroppedOnAStaticBoxReportsFoundOncePersistsWhileRestingLostWhenLifted)
{
    KitTestWorld world(PxKitBackend::kBullet);
    ASSERT_TRUE(world.IsMade());
    world.AddStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5.0f, 0.5f, 5.0f));
    PxRigidDynamic* body = world.AddBox(PxVec3(0, 1.0f, 0), PxVec3(0.5f));
    world.Step(0.02f, 100);
    EXPECT_EQ(1, CountKitEvents(world.events, PxPairFlag::eNOTIFY_TOUCH_FOUND));
    EXPECT_GT(CountKitEvents(world.events, PxPairFlag::eNOTIFY_TOUCH_PERSISTS), 40);
    EXPECT_EQ(0, CountKitEvents(world.events, PxPairFlag::eNOTIFY_TOUCH_LOST));
    EXPECT_NEAR(0.5f, body->getGlobalPose().p.y, 0.05f);
    ASSERT_FALSE(world.events.contacts.empty());
    EXPECT_GT(world.events.contacts.back().points, 0u);

    world.events.contacts.clear();
    body->setGlobalPose(PxTransform(PxVec3(0, 5.0f, 0)));
    world.Step(0.02f, 2);
    EXPECT_EQ(1, CountKitEvents(world.events, PxPairFlag::eNOTIFY_TOUCH_LOST));
    EXPECT_EQ(0, CountKitEvents(world.events, PxPairFlag::eNOTIFY_TOUCH_FOUND));
}

TEST(PhysicsKitBulletTest, ATriggerReportsEnterAndExitOnlyAndNeverDeflectsTheBody)
{
    KitTestWorld world(PxKitBackend::kBullet);
    ASSERT_TRUE(world.IsMade());
    world.AddStaticBox(PxVec3(0, 0, 0), PxVec3(1.0f), true);
    PxRigidDynamic* body = world.AddBox(PxVec3(0, 3.0f, 0), PxVec3(0.25f));
    body->setLinearVelocity(PxVec3(0, -5.0f, 0));
    world.Step(0.02f, 60);
    EXPECT_TRUE(world.events.contacts.empty());
    ASSERT_EQ(2u, world.events.triggers.size());
    EXPECT_EQ(PxPairFlag::eNOTIFY_TOUCH_FOUND, world.events.triggers[0]);
    EXPECT_EQ(PxPairFlag::eNOTIFY_TOUCH_LOST, world.events.triggers[1]);
    // Free fall through the volume: x and z untouched, y far below it.
    EXPECT_NEAR(0.0f, body->getGlobalPose().p.x, 1e-4f);
    EXPECT_NEAR(0.0f, body->getGlobalPose().p.z, 1e-4f);
    EXPECT_LT(body->getGlobalPose().p.y, -5.0f);
}

TEST(PhysicsKitBulletTest, ASuppressedPairNeitherTouchesNorReports)
{
    KitTestWorld world(PxKitBackend::kBullet);
    ASSERT_TRUE(world.IsMade());
    world.AddStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5.0f, 0.5f, 5.0f));
    world.scene->release();
    PxSceneDesc desc(world.physics->getTolerancesScale());
    desc.gravity = PxVec3(0, -9.81f, 0);
    desc.cpuDispatcher = &world.dispatcher;
    desc.simulationEventCallback = &world.events;
    desc.filterShader = [](PxFilterObjectAttributes, PxFilterData, PxFilterObjectAttributes, PxFilterData, PxPairFlags&,
                            const void*, PxU32) -> PxFilterFlags { return PxFilterFlag::eSUPPRESS; };
    world.scene = world.physics->createScene(desc);
    world.AddStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5.0f, 0.5f, 5.0f));
    PxRigidDynamic* body = world.AddBox(PxVec3(0, 1.0f, 0), PxVec3(0.5f));
    world.Step(0.02f, 50);
    EXPECT_TRUE(world.events.contacts.empty());
    EXPECT_LT(body->getGlobalPose().p.y, -1.0f);
}

TEST(PhysicsKitBulletTest, BouncingFollowsTheCombineModeAndTheBounceThreshold)
{
    struct Case
    {
        const char* what;
        PxReal restitution;
        PxCombineMode::Enum mode;
        PxReal threshold;
        bool bounces;
    };
    const Case cases[] = {
        { "max of 1 and 0 bounces", 1.0f, PxCombineMode::eMAX, 2.0f, true },
        { "min of 1 and 0 stays", 1.0f, PxCombineMode::eMIN, 2.0f, false },
        { "below the threshold stays", 1.0f, PxCombineMode::eMAX, 100.0f, false },
    };
    for (const Case& c : cases)
    {
        KitTestWorld world(PxKitBackend::kBullet);
        ASSERT_TRUE(world.IsMade());
        world.scene->setBounceThresholdVelocity(c.threshold);
        world.AddStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5.0f, 0.5f, 5.0f));
        PxRigidDynamic* body = world.AddBox(PxVec3(0, 0.6f, 0), PxVec3(0.5f));
        PxMaterial* bouncy = world.physics->createMaterial(0.0f, 0.0f, c.restitution);
        bouncy->setRestitutionCombineMode(c.mode);
        PxShape* shape = nullptr;
        body->getShapes(&shape, 1);
        shape->setMaterials(&bouncy, 1);
        body->setLinearVelocity(PxVec3(0, -8.0f, 0));
        float highest = 0.0f;
        for (int step = 0; step < 30; ++step)
        {
            world.Step(0.01f);
            if (step > 3)
                highest = std::max(highest, body->getGlobalPose().p.y);
        }
        EXPECT_EQ(c.bounces, highest > 1.5f) << c.what << " highest " << highest;
    }
}

TEST(PhysicsKitBulletTest, SlidingFrictionFollowsTheCombineModeForOneShapeAndForTheTouchingChildOfSeveral)
{
    // A box sliding at 4 m/s on a ground of friction 0.2 stops after v^2 / (2 mu g). Bullet's own
    // product of the two values would give 0.12 in every mode. With a second shape, the first shape
    // (a sphere above, of no friction) touches nothing: the touching child's material counts.
    struct Case
    {
        const char* what;
        PxCombineMode::Enum mode;
        bool secondShape;
        PxReal combined;
    };
    const Case cases[] = {
        { "average", PxCombineMode::eAVERAGE, false, 0.4f },
        { "min", PxCombineMode::eMIN, false, 0.2f },
        { "max", PxCombineMode::eMAX, false, 0.6f },
        { "multiply", PxCombineMode::eMULTIPLY, false, 0.12f },
        { "max, touching child of two", PxCombineMode::eMAX, true, 0.6f },
    };
    const PxReal speed = 4.0f;
    const PxReal gravity = 9.81f;
    for (const Case& c : cases)
    {
        KitTestWorld world(PxKitBackend::kBullet);
        ASSERT_TRUE(world.IsMade());
        PxRigidStatic* ground = world.AddStaticBox(PxVec3(0, -0.5f, 0), PxVec3(20.0f, 0.5f, 5.0f));
        PxMaterial* slippery = world.physics->createMaterial(0.2f, 0.2f, 0.0f);
        PxShape* groundShape = nullptr;
        ground->getShapes(&groundShape, 1);
        groundShape->setMaterials(&slippery, 1);
        PxMaterial* rough = world.physics->createMaterial(0.6f, 0.6f, 0.0f);
        rough->setFrictionCombineMode(c.mode);
        PxRigidDynamic* body = world.physics->createRigidDynamic(PxTransform(PxVec3(-15.0f, 0.5f, 0)));
        if (c.secondShape)
        {
            PxMaterial* frictionless = world.physics->createMaterial(0.0f, 0.0f, 0.0f);
            frictionless->setFlag(PxMaterialFlag::eDISABLE_FRICTION, true);
            PxShape* above = body->createShape(PxSphereGeometry(0.25f), *frictionless);
            above->setLocalPose(PxTransform(PxVec3(0, 1.0f, 0)));
        }
        body->createShape(PxBoxGeometry(PxVec3(0.5f)), *rough);
        PxRigidBodyExt::setMassAndUpdateInertia(*body, 1.0f);
        world.scene->addActor(*body);
        world.Step(0.01f, 5);
        body->setLinearVelocity(PxVec3(speed, 0, 0));
        const PxReal start = body->getGlobalPose().p.x;
        world.Step(0.01f, 400);
        const PxReal expected = speed * speed / (2.0f * c.combined * gravity);
        // The solver's friction is exact to a few steps of travel at the start.
        EXPECT_NEAR(expected, body->getGlobalPose().p.x - start, 0.1f * expected) << c.what;
    }
}

TEST(PhysicsKitBulletTest, NonFiniteValuesAreRefusedWithCode4AndKeepTheOldValue)
{
    KitTestWorld world(PxKitBackend::kBullet);
    ASSERT_TRUE(world.IsMade());
    PxRigidDynamic* body = world.AddBox(PxVec3(0, 1, 0), PxVec3(0.5f));
    const float nan = std::nanf("");
    body->setLinearVelocity(PxVec3(nan, 0, 0));
    body->addForce(PxVec3(0, std::numeric_limits<float>::infinity(), 0));
    body->setGlobalPose(PxTransform(PxVec3(nan, 0, 0)));
    body->setMass(nan);
    world.scene->setGravity(PxVec3(0, nan, 0));
    world.material->setRestitution(nan);
    EXPECT_EQ(6u, world.errors.codes.size());
    for (int code : world.errors.codes)
        EXPECT_EQ(PxErrorCode::eINVALID_PARAMETER, code);
    world.Step(0.02f, 100);
    EXPECT_TRUE(body->getGlobalPose().isFinite());
    EXPECT_TRUE(body->getLinearVelocity().isFinite());
    EXPECT_EQ(1.0f, body->getMass());
}

TEST(PhysicsKitBulletTest, AKinematicBodyReachesItsTargetInOneStep)
{
    KitTestWorld world(PxKitBackend::kBullet);
    ASSERT_TRUE(world.IsMade());
    PxRigidDynamic* body = world.AddBox(PxVec3(0, 0, 0), PxVec3(0.5f));
    body->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    body->setKinematicTarget(PxTransform(PxVec3(1, 2, 3)));
    world.Step(0.02f);
    EXPECT_NEAR(1.0f, body->getGlobalPose().p.x, 1e-4f);
    EXPECT_NEAR(2.0f, body->getGlobalPose().p.y, 1e-4f);
    EXPECT_NEAR(3.0f, body->getGlobalPose().p.z, 1e-4f);
    world.Step(0.02f, 5);
    EXPECT_NEAR(2.0f, body->getGlobalPose().p.y, 1e-4f);
}

TEST(PhysicsKitBulletTest, ForceModesChangeVelocityAsTheKitDefinesThem)
{
    struct Case
    {
        PxForceMode::Enum mode;
        PxReal expectedVelocity;
    };
    // Mass 2, one step of 0.5 s, no gravity: force 4 -> 1, impulse 4 -> 2, velocity change 4 -> 4,
    // acceleration 4 -> 2.
    const Case cases[] = { { PxForceMode::eFORCE, 1.0f }, { PxForceMode::eIMPULSE, 2.0f },
        { PxForceMode::eVELOCITY_CHANGE, 4.0f }, { PxForceMode::eACCELERATION, 2.0f } };
    for (const Case& c : cases)
    {
        KitTestWorld world(PxKitBackend::kBullet);
        ASSERT_TRUE(world.IsMade());
        world.scene->setGravity(PxVec3());
        PxRigidDynamic* body = world.AddBox(PxVec3(), PxVec3(0.5f));
        body->setLinearDamping(0.0f);
        PxRigidBodyExt::setMassAndUpdateInertia(*body, 2.0f);
        body->addForce(PxVec3(4.0f, 0, 0), c.mode);
        world.Step(0.5f);
        EXPECT_NEAR(c.expectedVelocity, body->getLinearVelocity().x, 1e-3f) << c.mode;
    }
}

TEST(PhysicsKitBulletTest, EverythingAllocatedThroughTheFoundationIsGivenBack)
{
    {
        KitTestWorld world(PxKitBackend::kBullet);
        ASSERT_TRUE(world.IsMade());
        world.AddStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5.0f, 0.5f, 5.0f));
        world.AddBox(PxVec3(0, 1.0f, 0), PxVec3(0.5f));
        world.Step(0.02f, 20);
        EXPECT_GT(world.allocator.live, 0);
        world.physics->release();
        world.physics = nullptr;
        world.foundation->release();
        world.foundation = nullptr;
        EXPECT_EQ(0, world.allocator.live);
    }
}

TEST(PhysicsKitBulletTest, ABodyWhoseMotionOverflowsIsStoppedWhereItWasWithCode8)
{
    KitTestWorld world(PxKitBackend::kBullet);
    ASSERT_TRUE(world.IsMade());
    // Finite, so the setter takes it, but a body pressed onto the ground by it leaves the float
    // range in the contact solver.
    world.scene->setGravity(PxVec3(0.0f, -2.08636e38f, 2.35099e-38f));
    PxRigidStatic* ground = world.physics->createRigidStatic(PxTransform(PxVec3(0, -10.0f, 0)));
    ground->createShape(PxSphereGeometry(10.0f), *world.material);
    world.scene->addActor(*ground);
    PxRigidDynamic* body = world.physics->createRigidDynamic(PxTransform(PxVec3(0, 1.0f, 0)));
    body->createShape(PxSphereGeometry(1.0f), *world.material);
    body->setMass(20.0f);
    world.scene->addActor(*body);
    PxRigidDynamic* calm = world.AddBox(PxVec3(20.0f, 1.0f, 0), PxVec3(0.5f));
    calm->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
    world.Step(0.02f, 3);
    EXPECT_TRUE(body->getGlobalPose().isFinite());
    EXPECT_TRUE(body->getLinearVelocity().isFinite());
    EXPECT_NE(world.errors.codes.end(), std::find(world.errors.codes.begin(), world.errors.codes.end(), 8));
    EXPECT_NEAR(1.0f, calm->getGlobalPose().p.y, 1e-4f) << "other bodies step on";
}

namespace
{
// A ball 0.1 m across shot at 300 m/s, 6 m a step, at a static wall 0.1 m thick at x = 0.
float WhereAFastBallEnds(PxU32 sceneFlags, bool bodyContinuous, const PxGeometry& ball)
{
    KitTestWorld world(PxKitBackend::kBullet, sceneFlags);
    if (!world.IsMade())
        return std::nanf("");
    world.scene->setGravity(PxVec3());
    world.AddStaticBox(PxVec3(), PxVec3(0.05f, 2.0f, 2.0f));
    PxRigidDynamic* body = world.physics->createRigidDynamic(PxTransform(PxVec3(-1.0f, 0, 0)));
    body->createShape(ball, *world.material);
    PxRigidBodyExt::setMassAndUpdateInertia(*body, 1.0f);
    body->setRigidBodyFlag(PxRigidBodyFlag::eENABLE_CCD, bodyContinuous);
    world.scene->addActor(*body);
    body->setLinearVelocity(PxVec3(300.0f, 0, 0));
    world.Step(0.02f, 10);
    return body->getGlobalPose().p.x;
}
} // namespace

TEST(PhysicsKitBulletTest, AFastSmallBodyStopsAtAThinWallOnlyWhenTheSceneAndTheBodyAskForContinuousDetection)
{
    struct Case
    {
        const char* what;
        PxU32 sceneFlags;
        bool bodyContinuous;
        bool stops;
    };
    const Case cases[] = {
        { "both ask", PxSceneFlag::eENABLE_CCD, true, true },
        { "only the scene", PxSceneFlag::eENABLE_CCD, false, false },
        { "only the body", 0, true, false },
    };
    const PxSphereGeometry sphere(0.05f);
    const PxBoxGeometry box(PxVec3(0.05f));
    const PxCapsuleGeometry capsule(0.05f, 0.05f);
    const std::pair<const char*, const PxGeometry*> balls[]
        = { { "sphere", &sphere }, { "box", &box }, { "capsule", &capsule } };
    for (const Case& c : cases)
    {
        for (const auto& ball : balls)
        {
            const float x = WhereAFastBallEnds(c.sceneFlags, c.bodyContinuous, *ball.second);
            // Stopped: still before the wall's near face at -0.05; through: far beyond it.
            EXPECT_EQ(c.stops, x < -0.05f) << c.what << ", " << ball.first << " at " << x;
            if (!c.stops)
            {
                EXPECT_GT(x, 10.0f) << c.what << ", " << ball.first;
            }
        }
    }
}

TEST(PhysicsKitBulletTest, ShapesRestWhereTheirLocalPosesPutThemWithOneShapeOrMore)
{
    // A box 1 m high whose shape sits 1 m above the actor: resting on the ground (top at y = 0)
    // puts the actor at y = -0.5 however the body's centre and the shape's turn are given.
    const PxQuat quarterTurnAboutY(0.0f, 0.70710678f, 0.0f, 0.70710678f);
    struct Case
    {
        const char* what;
        PxQuat turn;
        bool centreAtActorOrigin;
        bool secondShape;
        bool secondShapeRemoved;
    };
    const Case cases[] = {
        { "centre on the shape", PxQuat(0, 0, 0, 1), false, false, false },
        { "centre at the actor's origin", PxQuat(0, 0, 0, 1), true, false, false },
        { "shape turned", quarterTurnAboutY, false, false, false },
        { "a second shape below", PxQuat(0, 0, 0, 1), false, true, false },
        { "the second shape taken away again", PxQuat(0, 0, 0, 1), false, true, true },
    };
    for (const Case& c : cases)
    {
        KitTestWorld world(PxKitBackend::kBullet);
        ASSERT_TRUE(world.IsMade());
        world.AddStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5.0f, 0.5f, 5.0f));
        PxRigidDynamic* body = world.physics->createRigidDynamic(PxTransform(PxVec3(0, 1.0f, 0)));
        PxShape* upper = body->createShape(PxBoxGeometry(PxVec3(0.5f, 0.5f, 0.25f)), *world.material);
        upper->setLocalPose(PxTransform(PxVec3(0, 1.0f, 0), c.turn));
        PxShape* lower = nullptr;
        if (c.secondShape)
        {
            // Hangs 0.5 m below the upper box: the body rests on it, 1 m higher.
            lower = body->createShape(PxSphereGeometry(0.25f), *world.material);
            lower->setLocalPose(PxTransform(PxVec3(0, 0.25f, 0)));
        }
        PxRigidBodyExt::setMassAndUpdateInertia(*body, 1.0f);
        if (c.centreAtActorOrigin)
            body->setCMassLocalPose(PxTransform(PxVec3()));
        world.scene->addActor(*body);
        world.Step(0.02f, 10);
        if (c.secondShapeRemoved)
        {
            body->detachShape(*lower);
            PxRigidBodyExt::setMassAndUpdateInertia(*body, 1.0f);
        }
        world.Step(0.02f, 100);
        const float expected = c.secondShape && !c.secondShapeRemoved ? 0.0f : -0.5f;
        EXPECT_NEAR(expected, body->getGlobalPose().p.y, 0.05f) << c.what;
        EXPECT_NEAR(0.0f, body->getGlobalPose().p.x, 0.05f) << c.what;
        // The report names the shape that touches the ground.
        ASSERT_FALSE(world.events.contacts.empty()) << c.what;
        const KitTestEvents::Contact& last = world.events.contacts.back();
        const PxShape* resting = c.secondShape && !c.secondShapeRemoved ? lower : upper;
        EXPECT_TRUE(last.shape0 == resting || last.shape1 == resting) << c.what;
    }
}

// Colliders hand their geometry, local pose and centre of mass over again on every change of their
// object: the same values again must leave a resting body as it lies, asleep and still touching,
// where a rebuild would wake it and lose and find its touch again.
TEST(PhysicsKitBulletTest, ARestingBodyHandedItsOwnShapeAndCentreAgainStaysAsleepAndTouching)
{
    KitTestWorld world(PxKitBackend::kBullet);
    ASSERT_TRUE(world.IsMade());
    world.AddStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5.0f, 0.5f, 5.0f));
    PxRigidDynamic* body = world.AddBox(PxVec3(0, 0.5f, 0), PxVec3(0.5f));
    world.Step(0.02f, 200);
    ASSERT_TRUE(body->isSleeping());
    PxShape* shape = nullptr;
    ASSERT_EQ(1u, body->getShapes(&shape, 1));

    world.events.contacts.clear();
    PxBoxGeometry box;
    ASSERT_TRUE(shape->getBoxGeometry(box));
    shape->setGeometry(box);
    shape->setLocalPose(shape->getLocalPose());
    body->setCMassLocalPose(body->getCMassLocalPose());
    world.Step(0.02f, 2);
    EXPECT_TRUE(body->isSleeping());
    EXPECT_EQ(0, CountKitEvents(world.events, PxPairFlag::eNOTIFY_TOUCH_LOST));
    EXPECT_EQ(0, CountKitEvents(world.events, PxPairFlag::eNOTIFY_TOUCH_FOUND));

    // A changed size is a new shape: the body wakes and settles on it.
    shape->setGeometry(PxBoxGeometry(PxVec3(0.25f)));
    world.Step(0.02f, 1);
    EXPECT_FALSE(body->isSleeping());
}

// An actor's shape, pose, centre and flags are set one by one while its components set it up; its
// Bullet body is made once from all of them, before whatever next reads it: a query, a velocity
// or sleep handed over, the step.
TEST(PhysicsKitBulletTest, ChangesBetweenStepsReachTheBodyBeforeTheNextQueryOrStep)
{
    KitTestWorld world(PxKitBackend::kBullet);
    ASSERT_TRUE(world.IsMade());
    world.AddStaticBox(PxVec3(0, -0.5f, 0), PxVec3(50.0f, 0.5f, 50.0f));
    PxRigidDynamic* body = world.AddBox(PxVec3(0, 5.0f, 0), PxVec3(0.5f));
    world.Step(0.02f, 1);
    PxShape* shape = nullptr;
    ASSERT_EQ(1u, body->getShapes(&shape, 1));

    // Grown and moved: a ray down onto the new place meets the new top at once.
    shape->setGeometry(PxBoxGeometry(PxVec3(2.0f)));
    body->setGlobalPose(PxTransform(PxVec3(10.0f, 5.0f, 0)));
    PxRaycastBuffer hit;
    ASSERT_TRUE(world.scene->raycast(PxVec3(10.0f, 20.0f, 0), PxVec3(0, -1.0f, 0), 100.0f, hit));
    EXPECT_EQ(body, hit.block.actor);
    EXPECT_NEAR(13.0f, hit.block.distance, 1e-4f);

    // A velocity given after a change that rebuilds the body is the new body's.
    body->setCMassLocalPose(PxTransform(PxVec3(0, 0.5f, 0)));
    body->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
    body->setLinearDamping(0.0f);
    body->setLinearVelocity(PxVec3(3.0f, 0, 0));
    world.Step(0.02f, 1);
    EXPECT_NEAR(3.0f, body->getLinearVelocity().x, 1e-3f);
    EXPECT_NEAR(10.0f + 3.0f * 0.02f, body->getGlobalPose().p.x, 1e-3f);

    // Put to sleep after such a change, it stays asleep; woken, it moves.
    body->setCMassLocalPose(PxTransform(PxVec3(0, 0.25f, 0)));
    body->putToSleep();
    EXPECT_TRUE(body->isSleeping());
    world.Step(0.02f, 2);
    EXPECT_TRUE(body->isSleeping());
    EXPECT_NEAR(10.0f + 3.0f * 0.02f, body->getGlobalPose().p.x, 1e-3f);
}

// A step leaves a body asleep through it, and its actor, as they are: the actor must still follow
// the body once a falling box wakes it, and a change handed to it while asleep must be read back
// from the body after the next step.
TEST(PhysicsKitBulletTest, ABodyAtRestFollowsItsBodyOnceStruckOrChanged)
{
    KitTestWorld world(PxKitBackend::kBullet);
    ASSERT_TRUE(world.IsMade());
    world.AddStaticBox(PxVec3(0, -0.5f, 0), PxVec3(5.0f, 0.5f, 5.0f));
    PxRigidDynamic* resting = world.AddBox(PxVec3(0, 0.5f, 0), PxVec3(0.5f));
    PxRigidDynamic* other = world.AddBox(PxVec3(3.0f, 0.5f, 0), PxVec3(0.5f));
    world.Step(0.02f, 200);
    ASSERT_TRUE(resting->isSleeping());
    ASSERT_TRUE(other->isSleeping());

    // A speed below the sleep threshold, handed over without waking: the body stays asleep, its
    // speed is dropped in the step, and the actor reads that back.
    other->setLinearVelocity(PxVec3(0, 0, 0.01f), false);
    EXPECT_EQ(0.01f, other->getLinearVelocity().z);
    world.Step(0.02f);
    EXPECT_TRUE(other->isSleeping());
    EXPECT_EQ(0.0f, other->getLinearVelocity().z);

    // Struck by a box dropped on it, the resting body wakes and its actor moves with it.
    const PxTransform before = resting->getGlobalPose();
    world.AddBox(PxVec3(0.3f, 3.0f, 0.2f), PxVec3(0.5f));
    bool woke = false;
    bool moved = false;
    for (int step = 0; step < 60; ++step)
    {
        world.Step(0.02f);
        woke |= !resting->isSleeping();
        moved |= resting->getGlobalPose().p != before.p || resting->getLinearVelocity() != PxVec3(0.0f);
    }
    EXPECT_TRUE(woke);
    EXPECT_TRUE(moved);
}
