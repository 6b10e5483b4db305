#include "Modules/ParticleSystem/ParticleSystemRandom.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Core/Interfaces/IPhysics.h"
#include "Tests/Modules/ParticleSystem/ParticleSystemTestSupport.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/QualitySettings.h"

#include <cmath>
#include <vector>

namespace
{

// One resting particle at the origin that lives ten seconds.
void AddRestingParticle(ParticleSystem& system)
{
    ParticleSystemParticle record = {};
    record.size = 1.0f;
    record.startLifetime = record.lifetime = 10.0f;
    system.GetParticles().AddParticles(&record, 1, Vector3f(0, 0, 0));
}

} // namespace

class ParticleSystemPlayback : public ParticleSystemTest
{
public:
    void Frames(int count, float deltaTime)
    {
        for (int i = 0; i < count; ++i)
            RunFrame(deltaTime);
    }
};

TEST_F(ParticleSystemPlayback, PlayRestartsStoppedAndResumesPaused)
{
    ParticleSystem& system = MakeSystem();
    MakeQuiet(system);
    system.Play();
    Frames(5, 0.1f);
    EXPECT_NEAR(0.5f, system.GetSecPosition(), 1e-4f);

    system.Pause();
    EXPECT_TRUE(system.IsPaused());
    EXPECT_FALSE(system.IsListed());
    system.Play();
    EXPECT_NEAR(0.5f, system.GetSecPosition(), 1e-4f);

    system.Stop();
    system.Clear(false, false);
    EXPECT_TRUE(system.IsStopped());
    system.Play();
    EXPECT_EQ(0.0f, system.GetSecPosition());
    EXPECT_TRUE(system.IsListed());
}

// Particles emitted from code leave a playing system playing and emitting at its rate, through a
// Clear as well; a system that was not playing is woken only to move them and let them die.
TEST_F(ParticleSystemPlayback, EmitFromCodeKeepsAPlayingSystemEmittingAndWakesAnIdleOneWithout)
{
    enum class Before
    {
        kPlaying,
        kPaused,
        kStoppedAndCleared,
        kFinishing
    };
    struct Case
    {
        const char* what;
        Before before;
        bool clearAfter;
        bool emitsAtItsRate;
    };
    const Case cases[] = {
        { "playing", Before::kPlaying, false, true },
        { "playing, cleared after the burst", Before::kPlaying, true, true },
        { "paused", Before::kPaused, false, false },
        { "stopped and cleared", Before::kStoppedAndCleared, false, false },
        { "stopped with particles left", Before::kFinishing, false, false },
    };
    const int kBurst = 3;
    auto makeEmitter = [this]() -> ParticleSystem&
    {
        ParticleSystem& system = MakeSystem();
        MakeQuiet(system);
        system.GetInitialModule().startLifetime.SetScalar(10.0f);
        system.GetEmissionModule().GetEmissionData().rate.SetScalar(10.0f);
        system.Play();
        return system;
    };
    for (const Case& c : cases)
    {
        // The twin is left alone: what it gains is what the system's rate gives in the same frames.
        ParticleSystem& system = makeEmitter();
        ParticleSystem& twin = makeEmitter();
        RunFrame(0.1f);
        if (c.before == Before::kPaused)
            system.Pause();
        if (c.before == Before::kStoppedAndCleared || c.before == Before::kFinishing)
            system.Stop();
        if (c.before == Before::kStoppedAndCleared)
            system.Clear(false, false);
        const unsigned before = system.GetParticleCount();
        system.Emit(kBurst);
        if (c.clearAfter)
            system.Clear(false, false);
        const unsigned emitted = system.GetParticleCount();
        EXPECT_EQ(c.clearAfter ? 0u : before + kBurst, emitted) << c.what;
        EXPECT_TRUE(system.IsPlaying()) << c.what;
        EXPECT_TRUE(system.IsListed()) << c.what;
        EXPECT_EQ(!c.emitsAtItsRate, system.GetState().stopEmitting) << c.what;
        const unsigned twinBefore = twin.GetParticleCount();
        Frames(5, 0.1f);
        const unsigned twinGain = twin.GetParticleCount() - twinBefore;
        // Half a second at ten a second: five, or four when the rate's float remainder falls just short.
        ASSERT_GE(twinGain, 4u) << c.what;
        EXPECT_EQ(emitted + (c.emitsAtItsRate ? twinGain : 0u), system.GetParticleCount()) << c.what;
        for (ParticleSystem* each : { &system, &twin })
        {
            each->Stop();
            each->Clear(false, false);
        }
    }
}

TEST_F(ParticleSystemPlayback, FrameSplitsIntoEqualSubStepsOfAtMost30ms)
{
    // Semi-implicit steps under gravity: n steps of h reach -g h^2 n (n + 1) / 2.
    StrippedPhysicsScope noPhysics;
    struct Case
    {
        float frame;
        int steps;
    };
    const Case cases[] = { { 0.1f, 4 }, { 0.03f, 1 }, { 0.031f, 2 } };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeSystem();
        MakeQuiet(system);
        system.GetInitialModule().gravityModifier = 1.0f;
        system.Play();
        AddRestingParticle(system);
        RunFrame(c.frame);
        const float h = c.frame / c.steps;
        const float expected = -9.81f * h * h * c.steps * (c.steps + 1) * 0.5f;
        ASSERT_EQ(1u, system.GetParticleCount());
        EXPECT_NEAR(expected, system.GetParticles().position[0].y, 1e-6f) << c.frame;
        system.Stop();
        system.Clear(false, false);
    }
}

TEST_F(ParticleSystemPlayback, StartDelayConsumesFramesFirst)
{
    ParticleSystem& system = MakeSystem();
    MakeQuiet(system);
    system.GetReadOnlyState().startDelay.SetScalar(1.0f);
    system.Play();
    RunFrame(0.4f);
    RunFrame(0.4f);
    EXPECT_EQ(0.0f, system.GetSecPosition());
    EXPECT_EQ(0.0f, system.GetState().accumulatedDt);
    RunFrame(0.4f);
    // What the frame hands to simulation: stepped time plus the remainder kept for the next frame.
    EXPECT_NEAR(0.2f, system.GetSecPosition() + system.GetState().accumulatedDt, 1e-5f);
    EXPECT_GT(system.GetSecPosition(), 0.17f);
}

TEST_F(ParticleSystemPlayback, NonLoopingRunStopsAtItsEndWithoutEmittingThere)
{
    ParticleSystem& system = MakeSystem();
    MakeQuiet(system);
    system.GetReadOnlyState().looping = false;
    system.GetReadOnlyState().lengthInSec = 2.0f;
    system.GetInitialModule().startLifetime.SetScalar(0.5f);
    // Steps of 1/64 s add up exactly; only the step from 1.984375 s to 2 s could fire this burst.
    const float kStep = 1.0f / 64.0f;
    ParticleSystemEmissionData& emission = system.GetEmissionModule().GetEmissionData();
    emission.burstCount = 1;
    emission.burstTime[0] = 1.99f;
    emission.burstParticleCount[0] = emission.burstParticleMaxCount[0] = 5;
    system.Play();
    AddRestingParticle(system);
    system.GetParticles().invStartLifetime[0] = 1.0f / 2.2f;
    for (int i = 0; i < 127; ++i)
        RunFrame(kStep);
    EXPECT_FALSE(system.GetState().stopEmitting);
    RunFrame(kStep);
    EXPECT_EQ(2.0f, system.GetSecPosition());
    EXPECT_TRUE(system.GetState().stopEmitting);
    EXPECT_EQ(1u, system.GetParticleCount());
    EXPECT_TRUE(system.IsListed());
    EXPECT_TRUE(system.IsPlaying());
    for (int i = 0; i < 20; ++i)
        RunFrame(kStep);
    EXPECT_EQ(0u, system.GetParticleCount());
    EXPECT_FALSE(system.IsListed());
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.IsAlive());
}

TEST_F(ParticleSystemPlayback, RateParticlesAreSpreadThroughTheirStep)
{
    // 500 per second over 0.02 s: ten particles, born a tenth of the step apart.
    ParticleSystem& system = MakeSystem();
    MakeQuiet(system);
    system.GetEmissionModule().GetEmissionData().rate.SetScalar(500.0f);
    system.GetInitialModule().startLifetime.SetScalar(2.0f);
    system.Play();
    RunFrame(0.02f);
    ASSERT_EQ(10u, system.GetParticleCount());
    // Age percent of a birth fraction f: f * 0.02 s * 100 / 2 s = f.
    for (int k = 0; k < 10; ++k)
        EXPECT_NEAR(0.1f * k, system.GetParticles().agePercent[k], 1e-5f) << k;
}

TEST_F(ParticleSystemPlayback, CulledRunFoundOverIsStoppedAndNotAlive)
{
    struct Case
    {
        double visibleAfter;
        bool over;
    };
    const Case cases[] = { { 8.0, true }, { 6.0, false } };
    for (const Case& c : cases)
    {
        ParticleSystem& system = MakeSystem();
        system.GetReadOnlyState().looping = false;
        system.GetReadOnlyState().lengthInSec = 5.0f;
        system.GetInitialModule().startLifetime.SetScalar(3.0f);
        system.Play();
        for (int i = 0; i < 10; ++i)
            RunFrame(0.1f);
        ASSERT_NEAR(1.0f, system.GetSecPosition(), 1e-4f);
        SetCurrentTime(1.0);
        system.Cull();
        EXPECT_FALSE(system.IsListed());
        SetCurrentTime(1.0 + c.visibleAfter);
        system.RendererBecameVisible();
        if (c.over)
        {
            EXPECT_TRUE(system.IsStopped());
            EXPECT_EQ(0u, system.GetParticleCount());
            EXPECT_FALSE(system.IsAlive());
            EXPECT_FALSE(system.IsListed());
        }
        else
        {
            EXPECT_TRUE(system.IsPlaying());
            EXPECT_TRUE(system.IsListed());
            // The run ended while catching up; its particles live on.
            EXPECT_NEAR(5.0f, system.GetSecPosition(), 1e-3f);
            EXPECT_TRUE(system.IsAlive());
        }
    }
}

TEST_F(ParticleSystemPlayback, IsAliveFollowsStateAndParticles)
{
    ParticleSystem& system = MakeSystem();
    MakeQuiet(system);
    // It played on awake in the playing world.
    EXPECT_TRUE(system.IsPlaying());
    system.Stop();
    system.Clear(false, false);
    EXPECT_FALSE(system.IsAlive());
    AddRestingParticle(system);
    EXPECT_TRUE(system.IsAlive());
    system.Clear(false, false);
    system.Play();
    system.Pause();
    EXPECT_TRUE(system.IsAlive());
}

TEST_F(ParticleSystemPlayback, SimulationSpaceSetter)
{
    ParticleSystem& system = MakeSystem();
    system.SetSimulationSpace(2);
    EXPECT_EQ(1, system.GetSimulationSpace());
    system.SetSimulationSpace(0);
    EXPECT_EQ(0, system.GetSimulationSpace());
}

TEST_F(ParticleSystemPlayback, CollisionEventsAreReadPerGameObject)
{
    ParticleSystem& system = MakeSystem("emitter");
    ParticleSystem& first = MakeSystem("first");
    ParticleSystem& second = MakeSystem("second");
    CollisionEvents& events = system.GetParticles().collisionEvents;
    const ParticleSystem* receivers[] = { &first, &first, &second };
    for (int i = 0; i < 3; ++i)
    {
        ParticleCollisionEvent event = {};
        event.colliderInstanceID = 100 + i;
        event.receiverInstanceID = receivers[i]->GetInstanceID();
        events.AddEvent(event);
    }
    events.SwapCollisionEventArrays();
    MonoParticleCollisionEvent out[4] = {};
    EXPECT_EQ(2, events.GetCollisionEvents(first.GetGameObject().GetInstanceID(), out, 4));
    EXPECT_EQ(100, out[0].colliderInstanceID);
    EXPECT_EQ(101, out[1].colliderInstanceID);
    EXPECT_EQ(1, events.GetCollisionEvents(second.GetGameObject().GetInstanceID(), out, 4));
    EXPECT_EQ(102, out[0].colliderInstanceID);
    EXPECT_EQ(1, events.GetCollisionEvents(first.GetGameObject().GetInstanceID(), out, 1));
}

// With quality settings of the test's own, whose ray budget is 10.
class ParticleSystemScheduling : public ParticleSystemTest
{
protected:
    void SetUp() override
    {
        ParticleSystemTest::SetUp();
        m_PreviousQuality = GetManagerPtrFromContext(kQualitySettings);
        m_Quality = static_cast<QualitySettings*>(
            Object::Produce(kClassIDQualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
        m_Quality->Reset();
        SetManagerPtrInContext(kQualitySettings, m_Quality);
        m_Quality->SetParticleRaycastBudget(10);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kQualitySettings, m_PreviousQuality);
        DestroySingleObject(m_Quality);
        ParticleSystemTest::TearDown();
    }

    // A listed system whose collision module casts world rays at the quality.
    ParticleSystem& MakeCollidingSystem(int quality, unsigned particles)
    {
        ParticleSystem& system = MakeSystem();
        CollisionModule& collision = system.GetCollisionModule();
        collision.SetEnabled(true);
        collision.type = kCollisionWorld;
        collision.quality = quality;
        for (unsigned p = 0; p < particles; ++p)
            AddRestingParticle(system);
        system.AddToManager();
        return system;
    }

private:
    Object* m_PreviousQuality = nullptr;
    QualitySettings* m_Quality = nullptr;
};

TEST_F(ParticleSystemScheduling, ZeroDeltaTimeUpdatesNothing)
{
    ParticleSystem& system = MakeSystem();
    system.Play();
    RunFrame(0.0f);
    EXPECT_EQ(0.0f, system.GetSecPosition());
    EXPECT_EQ(0u, system.GetParticleCount());
}

TEST_F(ParticleSystemScheduling, RayBudgetIsSharedFairlyThenLeftoversGoFirst)
{
    ParticleSystem& small = MakeCollidingSystem(1, 2);
    ParticleSystem& firstLarge = MakeCollidingSystem(1, 100);
    ParticleSystem& secondLarge = MakeCollidingSystem(1, 100);
    ParticleSystem::AssignRayBudgets();
    EXPECT_EQ(2, small.GetRayBudget());
    EXPECT_EQ(5, firstLarge.GetRayBudget());
    EXPECT_EQ(3, secondLarge.GetRayBudget());
}

TEST_F(ParticleSystemScheduling, QualityTwoCastsOneFrameInFiveAndQualityZeroEveryFrame)
{
    ParticleSystem& slow = MakeCollidingSystem(2, 1);
    ParticleSystem& full = MakeCollidingSystem(0, 50);
    std::vector<int> castingFrames;
    for (int frame = 1; frame <= 10; ++frame)
    {
        ParticleSystem::AssignRayBudgets();
        if (slow.GetRayBudget() > 0)
            castingFrames.push_back(frame);
        EXPECT_EQ(50, full.GetRayBudget()) << frame;
    }
    EXPECT_EQ((std::vector<int> { 5, 10 }), castingFrames);
}

TEST_F(ParticleSystemScheduling, DeactivatedSystemLeavesAndTheMovedOneStillUpdates)
{
    ParticleSystem& first = MakeSystem("first");
    ParticleSystem& second = MakeSystem("second");
    ParticleSystem& third = MakeSystem("third");
    for (ParticleSystem* system : { &first, &second, &third })
    {
        MakeQuiet(*system);
        system->Play();
    }
    NodeOf(first).gameObject->Deactivate(Velto::kNormalDeactivate);
    // Deactivation may already take it off; either way the list must hold the other two after a frame.
    RunFrame(0.1f);
    EXPECT_FALSE(first.IsListed());
    ASSERT_EQ(2u, ParticleSystem::GetListedSystemCount());
    EXPECT_NEAR(0.1f, third.GetSecPosition(), 1e-5f);
    EXPECT_NEAR(0.1f, second.GetSecPosition(), 1e-5f);
}

TEST_F(ParticleSystemScheduling, WorldSpaceCollisionAndScriptedRateBlockTheClosedForm)
{
    ParticleSystem& local = MakeSystem();
    local.Play();
    EXPECT_TRUE(ParticleSystem::CheckSupportsProcedural(local));
    local.SetEmissionRate(20.0f);
    EXPECT_FALSE(ParticleSystem::CheckSupportsProcedural(local));
    RunFrame(0.1f);
    EXPECT_FALSE(ParticleSystem::CheckSupportsProcedural(local));
    local.Stop();
    local.Clear(false, false);
    local.Play();
    EXPECT_TRUE(ParticleSystem::CheckSupportsProcedural(local));

    // Every mode draws plain quads for now: a stretched renderer leaves the closed form open.
    ParticleSystem& stretched = MakeSystem();
    Attach<ParticleSystemRenderer>(NodeOf(stretched)).SetRenderMode(kSRMStretch3D);
    stretched.Play();
    EXPECT_TRUE(ParticleSystem::CheckSupportsProcedural(stretched));

    ParticleSystem& world = MakeSystem();
    world.SetSimulationSpace(1);
    world.Play();
    EXPECT_FALSE(ParticleSystem::CheckSupportsProcedural(world));

    ParticleSystem& colliding = MakeSystem();
    colliding.GetCollisionModule().SetEnabled(true);
    colliding.Play();
    EXPECT_FALSE(ParticleSystem::CheckSupportsProcedural(colliding));
}

TEST_F(ParticleSystemScheduling, EmptyBoundsGrowBySizeMarginAndPivot)
{
    ParticleSystem& system = MakeSystem();
    system.SetSimulationSpace(1);
    system.SetStartSize(2.0f);
    system.Play();
    ParticleSystem::UpdateBounds(system, system.GetParticles());
    EXPECT_NEAR(1.42f, system.GetState().minMaxAABB.m_Max.x, 1e-5f);
    EXPECT_NEAR(-1.42f, system.GetState().minMaxAABB.m_Min.z, 1e-5f);

    ParticleSystemRenderer& renderer = Attach<ParticleSystemRenderer>(NodeOf(system));
    renderer.SetPivot(Vector3f(0.0f, -0.5f, 0.25f));
    ParticleSystem::UpdateBounds(system, system.GetParticles());
    EXPECT_NEAR(1.92f, system.GetState().minMaxAABB.m_Max.y, 1e-5f);
}

TEST_F(ParticleSystemScheduling, BoundsCoverEveryParticle)
{
    ParticleSystem& system = MakeSystem();
    system.SetSimulationSpace(1);
    system.SetStartSize(0.0f);
    MakeQuiet(system);
    system.Play();
    // Enough particles for the four-wide loop and a scalar tail.
    for (int i = 0; i < 11; ++i)
        AddRestingParticle(system);
    for (int i = 0; i < 11; ++i)
        system.GetParticles().position[i] = Vector3f(float(i), -float(i) * 2.0f, i == 9 ? 7.0f : 0.0f);
    ParticleSystem::UpdateBounds(system, system.GetParticles());
    EXPECT_EQ(Vector3f(0.0f, -20.0f, 0.0f), system.GetState().minMaxAABB.m_Min);
    EXPECT_EQ(Vector3f(10.0f, 0.0f, 7.0f), system.GetState().minMaxAABB.m_Max);
}

TEST_F(ParticleSystemScheduling, CapacityEstimateCountsOverlappingBursts)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemEmissionData& emission = system.GetEmissionModule().GetEmissionData();
    emission.rate.SetScalar(0.0f);
    emission.burstCount = 2;
    emission.burstTime[0] = 0.5f;
    emission.burstTime[1] = 1.5f;
    emission.burstParticleCount[0] = emission.burstParticleMaxCount[0] = 10;
    emission.burstParticleCount[1] = emission.burstParticleMaxCount[1] = 30;
    system.GetInitialModule().startLifetime.SetScalar(2.0f);
    EXPECT_EQ(40u, system.CalculateMaxActiveParticles());
    system.GetInitialModule().startLifetime.SetScalar(0.5f);
    EXPECT_EQ(30u, system.CalculateMaxActiveParticles());
}

TEST_F(ParticleSystemScheduling, ScriptedParticleOfStartLifetimeZeroDiesAtTheNextStep)
{
    ParticleSystem& system = MakeSystem();
    MakeQuiet(system);
    system.Play();
    ParticleSystemParticle record = {};
    system.GetParticles().AddParticles(&record, 1, Vector3f(0, 0, 0));
    RunFrame(0.02f);
    EXPECT_EQ(0u, system.GetParticleCount());
}

TEST_F(ParticleSystemScheduling, ClassInitialisationFillsAndCleanupClearsSlots20And21)
{
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopParticleSystemBeginUpdateAll]);
    EXPECT_NE(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopParticleSystemEndUpdateAll]);
    ParticleSystem::CleanupClass();
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopParticleSystemBeginUpdateAll]);
    EXPECT_EQ(nullptr, gPlayerLoopCallbacks.slots[kPlayerLoopParticleSystemEndUpdateAll]);
    ParticleSystem::InitializeClass();
}

TEST_F(ParticleSystemScheduling, RendererClampsItsSizesAndTakesTheSystemsBounds)
{
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = Attach<ParticleSystemRenderer>(NodeOf(system));
    EXPECT_EQ(kRendererParticleSystem, renderer.GetRendererType());
    EXPECT_EQ(kSRMBillboard, renderer.GetRenderMode());
    EXPECT_FLOAT_EQ(0.5f, renderer.GetMaxParticleSize());
    renderer.SetMinParticleSize(-1.0f);
    renderer.SetMaxParticleSize(-2.0f);
    renderer.SetNormalDirection(1.5f);
    renderer.CheckConsistency();
    EXPECT_EQ(0.0f, renderer.GetMinParticleSize());
    EXPECT_EQ(0.0f, renderer.GetMaxParticleSize());
    EXPECT_EQ(1.0f, renderer.GetNormalDirection());

    MakeQuiet(system);
    system.SetSimulationSpace(1);
    system.Play();
    AddRestingParticle(system);
    system.GetParticles().position[0] = Vector3f(3, 0, 0);
    RunFrame(0.02f);
    EXPECT_EQ(&renderer, system.GetRenderer());
    const AABB& bounds = renderer.GetWorldBounds();
    EXPECT_NEAR(3.0f, bounds.GetCenter().x, 1e-5f);
    EXPECT_NEAR(0.71f, bounds.GetExtent().x, 1e-5f);
}

// Vertex generation divides by the sheet's tile counts, which scripts store unchecked.
TEST_F(ParticleSystemTest, TheSheetsTileCountsReadAsAtLeastOne)
{
    ParticleSystem& system = MakeSystem();
    system.GetUVModule().SetEnabled(true);
    const struct
    {
        int tilesX, tilesY, readX, readY;
    } rows[] = { { 0, -5, 1, 1 }, { 4, 3, 4, 3 } };
    for (const auto& row : rows)
    {
        system.GetUVModule().tilesX = row.tilesX;
        system.GetUVModule().tilesY = row.tilesY;
        int x = -1, y = -1;
        system.GetNumTiles(x, y);
        EXPECT_EQ(row.readX, x) << row.tilesX;
        EXPECT_EQ(row.readY, y) << row.tilesY;
    }
}

// A burst at 0 s fires in the first step whichever way the system starts: from a script, on awake,
// restarted by a simulation, stopped and played again, stepwise or in closed form.
TEST_F(ParticleSystemPlayback, BurstAtZeroFiresWhicheverWayPlayStarts)
{
    enum Start
    {
        kPlay,
        kPlayOnAwake,
        kSimulateRestartThenPlay,
        kStopClearPlayAfterARun,
        kPrewarm,
        kPlayClosedForm,
    };
    const Start starts[]
        = { kPlay, kPlayOnAwake, kSimulateRestartThenPlay, kStopClearPlayAfterARun, kPrewarm, kPlayClosedForm };
    for (Start start : starts)
    {
        SCOPED_TRACE(static_cast<int>(start));
        ParticleSystem& system = MakeSystem();
        MakeQuiet(system);
        system.GetInitialModule().startLifetime.SetScalar(3.0f);
        ParticleSystemEmissionData& emission = system.GetEmissionModule().GetEmissionData();
        emission.burstCount = 1;
        emission.burstTime[0] = 0.0f;
        emission.burstParticleCount[0] = emission.burstParticleMaxCount[0] = 7;
        // A speed limit rules out the closed form: the other starts run stepwise.
        system.GetClampVelocityModule().SetEnabled(start != kPlayClosedForm);
        switch (start)
        {
        case kPlay:
        case kPlayClosedForm:
            system.Play();
            break;
        case kPrewarm:
            // A whole loop is run ahead: the next frame begins the next loop and its burst.
            system.GetReadOnlyState().prewarm = true;
            system.Play();
            break;
        case kPlayOnAwake:
            system.GetReadOnlyState().playOnAwake = true;
            system.AwakeFromLoad(kDidLoadFromDisk);
            break;
        case kSimulateRestartThenPlay:
            system.Simulate(0.0f, true);
            system.Play();
            break;
        case kStopClearPlayAfterARun:
            system.Play();
            Frames(5, 0.1f);
            system.Stop();
            system.Clear(false, false);
            system.Play();
            break;
        }
        RunFrame(0.1f);
        EXPECT_EQ(7u, system.GetParticleCount());
        system.Stop();
        system.Clear(false, false);
    }
}
