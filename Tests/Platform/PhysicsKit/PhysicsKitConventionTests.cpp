#include "Tests/Platform/PhysicsKit/PhysicsKitTestSupport.h"

#include "Platform/PhysicsKit/PxJoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

// The simulating kit answers as the kit does, whatever its library's own habits: which pairs reach
// the filter shader and its reports, the senses of joint drives, limits and springs, and bounces.
using namespace physx;

namespace
{
enum class KitBodyKind
{
    kStatic,
    kKinematic,
    kDynamic
};

const char* KitKindName(KitBodyKind kind)
{
    return kind == KitBodyKind::kStatic ? "static" : kind == KitBodyKind::kKinematic ? "kinematic" : "dynamic";
}

// A box of the kind at the position, without gravity so that only the test moves it.
PxRigidActor* AddKindBox(KitTestWorld& world, KitBodyKind kind, const PxVec3& position, bool trigger)
{
    if (kind == KitBodyKind::kStatic)
        return world.AddStaticBox(position, PxVec3(0.5f), trigger);
    PxRigidDynamic* body = world.AddBox(position, PxVec3(0.5f), trigger);
    body->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
    if (kind == KitBodyKind::kKinematic)
        body->setRigidBodyFlag(PxRigidBodyFlag::eKINEMATIC, true);
    return body;
}

// Moves the actor to x as its kind is moved: a static one is put there, a kinematic one given the
// target, a dynamic one the velocity that takes it there in the step.
void MoveKindBox(PxRigidActor& actor, KitBodyKind kind, PxReal x, PxReal dt)
{
    const PxTransform target(PxVec3(x, 0.0f, 0.0f));
    if (kind == KitBodyKind::kStatic)
        actor.setGlobalPose(target);
    else if (kind == KitBodyKind::kKinematic)
        static_cast<PxRigidDynamic&>(actor).setKinematicTarget(target);
    else
        static_cast<PxRigidDynamic&>(actor).setLinearVelocity(PxVec3((x - actor.getGlobalPose().p.x) / dt, 0.0f, 0.0f));
}

int CountTriggers(const KitTestEvents& events, int status)
{
    return static_cast<int>(std::count(events.triggers.begin(), events.triggers.end(), status));
}

int CountContacts(const KitTestEvents& events)
{
    int count = 0;
    for (const KitTestEvents::Contact& contact : events.contacts)
        count += (contact.events & PxPairFlag::eNOTIFY_TOUCH_FOUND) != 0 ? 1 : 0;
    return count;
}

// Sweeps a box of the mover's kind along x through a box of the other kind at the origin, one step
// per 0.1, from x -3 to 3.
void SweepThrough(KitTestWorld& world, KitBodyKind mover, KitBodyKind standing, bool standingIsTrigger)
{
    AddKindBox(world, standing, PxVec3(0.0f), standingIsTrigger);
    PxRigidActor* moving = AddKindBox(world, mover, PxVec3(-3.0f, 0.0f, 0.0f), false);
    const PxReal dt = 0.02f;
    for (int step = 1; step <= 60; ++step)
    {
        MoveKindBox(*moving, mover, -3.0f + 0.1f * static_cast<PxReal>(step), dt);
        world.Step(dt);
    }
}

const KitBodyKind kKinds[] = { KitBodyKind::kStatic, KitBodyKind::kKinematic, KitBodyKind::kDynamic };
} // namespace

TEST(PhysicsKitConventionTest, EveryPairWithATriggerReportsFoundAndLostWhateverTheBodiesKinds)
{
    for (KitBodyKind mover : kKinds)
    {
        for (KitBodyKind trigger : kKinds)
        {
            KitTestWorld world(PxKitBackend::kBullet);
            ASSERT_TRUE(world.IsMade());
            SweepThrough(world, mover, trigger, true);
            // Two static actors never meet: the kit makes no pair of them.
            const int expected = mover == KitBodyKind::kStatic && trigger == KitBodyKind::kStatic ? 0 : 1;
            const std::string what
                = std::string(KitKindName(mover)) + " box through a " + KitKindName(trigger) + " trigger";
            EXPECT_EQ(expected, CountTriggers(world.events, PxPairFlag::eNOTIFY_TOUCH_FOUND)) << what;
            EXPECT_EQ(expected, CountTriggers(world.events, PxPairFlag::eNOTIFY_TOUCH_LOST)) << what;
            EXPECT_TRUE(world.events.contacts.empty()) << what;
        }
    }
}

TEST(PhysicsKitConventionTest, TwoSolidShapesTouchOnlyWhenOneOfThemIsDynamic)
{
    for (KitBodyKind mover : kKinds)
    {
        for (KitBodyKind standing : kKinds)
        {
            if (mover == KitBodyKind::kStatic && standing == KitBodyKind::kStatic)
                continue;
            KitTestWorld world(PxKitBackend::kBullet);
            ASSERT_TRUE(world.IsMade());
            SweepThrough(world, mover, standing, false);
            const bool simulated = mover == KitBodyKind::kDynamic || standing == KitBodyKind::kDynamic;
            const std::string what = std::string(KitKindName(mover)) + " box into a " + KitKindName(standing) + " box";
            EXPECT_EQ(simulated, CountContacts(world.events) > 0) << what;
            EXPECT_TRUE(world.events.triggers.empty()) << what;
        }
    }
}

namespace
{
// The body's turn about the world's x axis, which is the joints' axis below.
PxReal TurnAboutX(const PxRigidDynamic& body)
{
    const PxQuat q = body.getGlobalPose().q;
    return 2.0f * std::atan2(q.x, q.w);
}

struct KitJointCase
{
    const char* what;
    // Drive velocity (revolute) or twist target (D6); 0 for none.
    PxReal drive;
    // The body's spin about x at the start.
    PxReal spin;
    bool limited;
    // Where the body's turn about x settles, or how fast it turns for a drive without limit.
    PxReal expected;
    bool expectSpeed;
};

// A unit box on a joint to the world at the origin, the joint's frames the identity: the kit's
// angle is the world's frame turned relative to the body's, the negative of the body's turn. The
// joint is made and set up by the caller; the box starts with the spin about x, steps for the
// count of 0.02 s and tells its turn or its spin about x.
template<class MakeJoint>
PxReal TurnJointedBox(MakeJoint makeJoint, PxReal spin, int steps, bool tellSpin)
{
    KitTestWorld world(PxKitBackend::kBullet);
    if (!world.IsMade())
        return std::nan("");
    PxRigidDynamic* body = world.AddBox(PxVec3(0.0f), PxVec3(0.5f));
    body->setActorFlag(PxActorFlag::eDISABLE_GRAVITY, true);
    body->setAngularDamping(0.0f);
    if (!makeJoint(*world.physics, *body))
        return std::nan("");
    body->setAngularVelocity(PxVec3(spin, 0.0f, 0.0f));
    world.Step(0.02f, steps);
    return tellSpin ? body->getAngularVelocity().x : TurnAboutX(*body);
}
} // namespace

TEST(PhysicsKitConventionTest, ARevoluteDriveAndLimitTurnTheSecondFrameTheWayTheKitsAngleGrows)
{
    // The kit's drive velocity is the second actor's spin relative to the first's: with the world
    // second, the body turns at minus the drive. The limits bound the same angle.
    const KitJointCase cases[] = {
        { "drive +1 turns the body at -1", 1.0f, 0.0f, false, -1.0f, true },
        { "drive -2 turns the body at +2", -2.0f, 0.0f, false, 2.0f, true },
        { "drive +1 stops at the upper limit 0.5", 1.0f, 0.0f, true, -0.5f, false },
        { "drive -1 stops at the lower limit -0.3", -1.0f, 0.0f, true, 0.3f, false },
        { "a spin of +2 stops at the lower limit", 0.0f, 2.0f, true, 0.3f, false },
        { "a spin of -2 stops at the upper limit", 0.0f, -2.0f, true, -0.5f, false },
    };
    for (const KitJointCase& c : cases)
    {
        const PxReal got = TurnJointedBox(
            [&c](PxPhysics& physics, PxRigidDynamic& body)
            {
                PxRevoluteJoint* joint = PxRevoluteJointCreate(physics, &body, PxTransform(), nullptr, PxTransform());
                if (joint == nullptr)
                    return false;
                joint->setLimit(PxJointAngularLimitPair(-0.3f, 0.5f, 0.01f));
                joint->setRevoluteJointFlag(PxRevoluteJointFlag::eLIMIT_ENABLED, c.limited);
                joint->setDriveVelocity(c.drive);
                joint->setDriveForceLimit(1000.0f);
                joint->setRevoluteJointFlag(PxRevoluteJointFlag::eDRIVE_ENABLED, c.drive != 0.0f);
                return true;
            },
            c.spin, 50, c.expectSpeed);
        // A limit holds within its contact distance and the solver's give at a step's speed.
        EXPECT_NEAR(c.expected, got, c.expectSpeed ? 0.02f : 0.05f) << c.what;
    }
}

TEST(PhysicsKitConventionTest, AD6TwistDriveAndLimitTurnTheSecondFrameTheWayTheKitsAngleGrows)
{
    // The drive's target pose is the second frame's relative to the first: a twist target of 0.4
    // turns the body to -0.4.
    const KitJointCase cases[] = {
        { "twist target +0.4 turns the body to -0.4", 0.4f, 0.0f, false, -0.4f, false },
        { "twist target -0.25 turns the body to +0.25", -0.25f, 0.0f, false, 0.25f, false },
        { "a spin of +2 stops at the lower twist limit", 0.0f, 2.0f, true, 0.3f, false },
        { "a spin of -2 stops at the upper twist limit", 0.0f, -2.0f, true, -0.5f, false },
    };
    for (const KitJointCase& c : cases)
    {
        const PxReal got = TurnJointedBox(
            [&c](PxPhysics& physics, PxRigidDynamic& body)
            {
                PxD6Joint* joint = PxD6JointCreate(physics, &body, PxTransform(), nullptr, PxTransform());
                if (joint == nullptr)
                    return false;
                joint->setMotion(PxD6Axis::eTWIST, c.limited ? PxD6Motion::eLIMITED : PxD6Motion::eFREE);
                joint->setTwistLimit(PxJointAngularLimitPair(-0.3f, 0.5f, 0.01f));
                if (c.drive != 0.0f)
                {
                    joint->setDrive(PxD6Drive::eTWIST, PxD6JointDrive(50.0f, 10.0f, 3.4028235e38f));
                    const PxQuat turn(std::sin(c.drive * 0.5f), 0.0f, 0.0f, std::cos(c.drive * 0.5f));
                    joint->setDrivePosition(PxTransform(PxVec3(0.0f), turn));
                }
                return true;
            },
            c.spin, 150, false);
        EXPECT_NEAR(c.expected, got, 0.05f) << c.what;
    }
}

TEST(PhysicsKitConventionTest, AD6TwistVelocityDriveTurnsTheWayItsPositionTargetGrows)
{
    // A drive pulls the relative pose towards its target and the relative spin towards its
    // velocity: both are the second frame's relative to the first.
    const PxReal velocities[] = { 1.0f, -2.0f };
    for (PxReal velocity : velocities)
    {
        const PxReal spin = TurnJointedBox(
            [velocity](PxPhysics& physics, PxRigidDynamic& body)
            {
                PxD6Joint* joint = PxD6JointCreate(physics, &body, PxTransform(), nullptr, PxTransform());
                if (joint == nullptr)
                    return false;
                joint->setMotion(PxD6Axis::eTWIST, PxD6Motion::eFREE);
                joint->setDrive(PxD6Drive::eTWIST, PxD6JointDrive(0.0f, 1000.0f, 1000.0f));
                joint->setDriveVelocity(PxVec3(0.0f), PxVec3(velocity, 0.0f, 0.0f));
                return true;
            },
            0.0f, 25, true);
        EXPECT_NEAR(-velocity, spin, 0.05f) << "drive velocity " << velocity;
    }
}

namespace
{
struct KitDropCase
{
    PxReal ball;
    PxCombineMode::Enum ballMode;
    PxReal ground;
    PxCombineMode::Enum groundMode;
    // The restitution the kit combines them to: the mode of the higher number wins.
    PxReal combined;
};

struct KitRebound
{
    // How high the ball's bottom came back, and its speeds just before and after the bounce.
    PxReal height = -1.0f;
    PxReal speedIn = 0.0f;
    PxReal speedOut = 0.0f;
};

// A ball of radius 0.5 falls from rest with its bottom at the drop's height onto a static box
// whose top is at 0, with the two restitutions and modes, and comes back up.
KitRebound DropBall(const KitDropCase& c, PxReal drop, PxReal dt)
{
    KitRebound rebound;
    KitTestWorld world(PxKitBackend::kBullet);
    if (!world.IsMade())
        return rebound;
    PxMaterial* ground = world.physics->createMaterial(0.6f, 0.6f, c.ground);
    ground->setRestitutionCombineMode(c.groundMode);
    PxRigidStatic* floor = world.physics->createRigidStatic(PxTransform(PxVec3(0.0f, -0.5f, 0.0f)));
    floor->createShape(PxBoxGeometry(PxVec3(5.0f, 0.5f, 5.0f)), *ground);
    world.scene->addActor(*floor);
    PxMaterial* bouncy = world.physics->createMaterial(0.6f, 0.6f, c.ball);
    bouncy->setRestitutionCombineMode(c.ballMode);
    const PxReal radius = 0.5f;
    PxRigidDynamic* ball = world.physics->createRigidDynamic(PxTransform(PxVec3(0.0f, drop + radius, 0.0f)));
    ball->createShape(PxSphereGeometry(radius), *bouncy);
    PxRigidBodyExt::setMassAndUpdateInertia(*ball, 1.0f);
    ball->setLinearDamping(0.0f);
    ball->setAngularDamping(0.0f);
    world.scene->addActor(*ball);
    // Down until it turns, then up to where it turns again.
    PxReal highest = 0.0f;
    PxReal falling = 0.0f;
    bool rising = false;
    for (int step = 0; step < 400; ++step)
    {
        world.Step(dt);
        const PxReal y = ball->getGlobalPose().p.y - radius;
        const PxReal vy = ball->getLinearVelocity().y;
        if (!rising && vy > 0.0f)
        {
            rising = true;
            rebound.speedIn = falling;
            rebound.speedOut = vy;
        }
        if (!rising)
            falling = -vy;
        if (rising)
            highest = std::max(highest, y);
        if (rising && vy <= 0.0f)
            break;
    }
    rebound.height = highest;
    return rebound;
}
} // namespace

TEST(PhysicsKitConventionTest, ABallLeavesAtTheCombinedRestitutionOfItsSpeedAndComesBackNoHigherThanItFell)
{
    const KitDropCase cases[] = {
        { 1.0f, PxCombineMode::eAVERAGE, 1.0f, PxCombineMode::eAVERAGE, 1.0f },
        { 0.5f, PxCombineMode::eAVERAGE, 0.5f, PxCombineMode::eAVERAGE, 0.5f },
        { 0.0f, PxCombineMode::eAVERAGE, 0.0f, PxCombineMode::eAVERAGE, 0.0f },
        { 1.0f, PxCombineMode::eAVERAGE, 0.0f, PxCombineMode::eAVERAGE, 0.5f },
        { 1.0f, PxCombineMode::eMIN, 0.5f, PxCombineMode::eAVERAGE, 0.5f },
        { 0.5f, PxCombineMode::eMULTIPLY, 1.0f, PxCombineMode::eMIN, 0.5f },
        { 0.5f, PxCombineMode::eMULTIPLY, 0.5f, PxCombineMode::eAVERAGE, 0.25f },
        { 0.0f, PxCombineMode::eAVERAGE, 1.0f, PxCombineMode::eMAX, 1.0f },
        { 1.0f, PxCombineMode::eMAX, 0.0f, PxCombineMode::eMULTIPLY, 1.0f },
    };
    const PxReal g = 9.81f;
    const PxReal dt = 0.02f;
    // Each drop starts at another phase of the steps, so the ball meets the floor at another
    // depth.
    const PxReal drops[] = { 2.75f, 2.0f, 1.234f };
    for (PxReal drop : drops)
    {
        for (const KitDropCase& c : cases)
        {
            const KitRebound rebound = DropBall(c, drop, dt);
            const PxReal e = c.combined;
            SCOPED_TRACE(testing::Message()
                << "drop " << drop << ", ball " << c.ball << " mode " << c.ballMode << ", ground " << c.ground
                << " mode " << c.groundMode << ": rebound " << rebound.height << ", speed " << rebound.speedIn << " to "
                << rebound.speedOut);
            // The step moves a body by its velocity after the step's gravity: a ball falling from
            // rest reaches the speed v having fallen v (v + g dt) / 2g, and one leaving at u rises
            // u (u + g dt) / 2g. Leaving at e v it rises above e^2 h by up to e (1 - e) v dt / 2,
            // and never above h. It meets the floor anywhere within a step's fall, v dt, before
            // or after it, which it may rise short by, with e^2 of it again. Its apex is seen at a
            // step: g dt^2 / 8 off at most.
            const PxReal v = std::sqrt(2.0f * g * drop);
            const PxReal sampling = g * dt * dt / 8.0f;
            EXPECT_LE(rebound.height, std::min(drop, e * e * drop + e * (1.0f - e) * v * dt * 0.5f) + sampling);
            EXPECT_GE(rebound.height, e * e * drop - v * dt * (1.0f + e * e));
            if (e > 0.0f)
            {
                EXPECT_NEAR(e * rebound.speedIn, rebound.speedOut, 1e-4f * v);
            }
        }
    }
}
