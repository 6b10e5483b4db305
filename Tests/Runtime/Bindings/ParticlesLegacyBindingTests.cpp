// The internal calls of the legacy particle emitter, animator and renderer, called from C#.
#include "ParticlesLegacyBindings.gen.h"

#include "Modules/ParticlesLegacy/EllipsoidParticleEmitter.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_LegacyBoundNames;
void RecordLegacyParticleName(const char* name)
{
    s_LegacyBoundNames.push_back(name);
}

class ParticlesLegacyBindingTest : public ScriptComponentTest
{
protected:
    Velto::GameObject& MakeParticleObject()
    {
        Velto::GameObject* gameObject = MakeGameObject("particles");
        AddTransform(*gameObject);
        return *gameObject;
    }
    static MonoObject* Wrap(Object* object) { return Scripting::ScriptingWrapperFor(object); }
};
} // namespace

TEST(ParticlesLegacyBindingRegistrar, The75NamesRegisterInTableOrder)
{
    s_LegacyBoundNames.clear();
    SetBoundNameObserver(&RecordLegacyParticleName);
    ExportParticlesLegacyBindings();
    SetBoundNameObserver(nullptr);
    ASSERT_EQ(s_LegacyBoundNames.size(), 75u);
    EXPECT_EQ(s_LegacyBoundNames.front(), "VeltoEngine.ParticleEmitter::get_emit");
    EXPECT_EQ(s_LegacyBoundNames[38], "VeltoEngine.ParticleEmitter::set_enabled");
    EXPECT_EQ(s_LegacyBoundNames[39], "VeltoEngine.ParticleAnimator::get_doesAnimateColor");
    EXPECT_EQ(s_LegacyBoundNames[56], "VeltoEngine.ParticleAnimator::set_colorAnimation");
    EXPECT_EQ(s_LegacyBoundNames[57], "VeltoEngine.ParticleRenderer::get_particleRenderMode");
    EXPECT_EQ(s_LegacyBoundNames.back(), "VeltoEngine.ParticleRenderer::set_uvTiles");
}

TEST_F(ParticlesLegacyBindingTest, EveryDeclaredCallIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const struct
    {
        const char* className;
        int calls;
    } classes[] = { { "ParticleEmitter", 39 }, { "ParticleAnimator", 18 }, { "ParticleRenderer", 18 } };
    for (const auto& entry : classes)
    {
        MonoClass* klass = mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", entry.className);
        ASSERT_NE(nullptr, klass) << entry.className;
        const InternalCallCount count = CountInternalCalls(klass);
        EXPECT_TRUE(count.unbound.empty()) << entry.className << ": " << JoinNames(count.unbound);
        EXPECT_EQ(entry.calls, count.declared) << entry.className;
    }
}

TEST_F(ParticlesLegacyBindingTest, AColorArrayOtherThanFiveRaisesAndANullOneRaisesTheNullReference)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject& gameObject = MakeParticleObject();
    ParticleAnimator& animator = AttachComponentMadeInPlace<ParticleAnimator>(gameObject);
    const struct
    {
        int count;
        const char* result;
    } rows[] = {
        { 4, "VeltoException:  Array needs to contain exactly 5 Colors for colorAnimation." },
        { 6, "VeltoException:  Array needs to contain exactly 5 Colors for colorAnimation." },
        { -1, "NullReferenceException: value" },
        { 5, "set 1" },
    };
    for (const auto& row : rows)
    {
        int count = row.count;
        void* arguments[] = { Wrap(&animator), &count };
        EXPECT_EQ(row.result, CallTestScriptForString("ParticlesLegacyBindings", "SetColorAnimation", arguments))
            << row.count;
    }
}

TEST_F(ParticlesLegacyBindingTest, SettersClampWhereTheApiSaysAndStoreTheRestUnchanged)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject& gameObject = MakeParticleObject();
    EllipsoidParticleEmitter& emitter = AttachComponentMadeInPlace<EllipsoidParticleEmitter>(gameObject);
    ParticleAnimator& animator = AttachComponentMadeInPlace<ParticleAnimator>(gameObject);
    void* arguments[] = { Wrap(&emitter), Wrap(&animator) };
    EXPECT_EQ("0,0,-2,2", CallTestScriptForString("ParticlesLegacyBindings", "ClampedSetters", arguments));
}

TEST_F(ParticlesLegacyBindingTest, ParticlesAssignedByScriptReadBackAndEmissionCounts)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject& gameObject = MakeParticleObject();
    EllipsoidParticleEmitter& emitter = AttachComponentMadeInPlace<EllipsoidParticleEmitter>(gameObject);
    void* arguments[] = { Wrap(&emitter) };
    // New particles take the frame's time for their life.
    ContextManagerForTest<TimeManager> time(kTimeManager, kClassIDTimeManager);
    EXPECT_EQ("0", CallTestScriptForString("ParticlesLegacyBindings", "Empty", arguments));
    EXPECT_EQ("3,3,1,2,90", CallTestScriptForString("ParticlesLegacyBindings", "AssignAndRead", arguments));
    ASSERT_EQ(emitter.GetParticleCount(), 3u);
    EXPECT_EQ(emitter.GetParticles()[2].color, ColorRGBA32(0, 0, 255, 255));
    emitter.ClearParticles();
    EXPECT_EQ("6", CallTestScriptForString("ParticlesLegacyBindings", "EmitWithoutSmear", arguments));
    EXPECT_EQ(emitter.GetParticles()[5].position, Vector3f(1, 2, 3));
}

TEST_F(ParticlesLegacyBindingTest, ADestroyedComponentRaisesTheNullReference)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject& gameObject = MakeParticleObject();
    EllipsoidParticleEmitter& emitter = AttachComponentMadeInPlace<EllipsoidParticleEmitter>(gameObject);
    MonoObject* wrapper = Wrap(&emitter);
    DestroyObjectHighLevel(&emitter);
    void* arguments[] = { wrapper };
    EXPECT_EQ(0u,
        CallTestScriptForString("ParticlesLegacyBindings", "NullEmitter", arguments).find("NullReferenceException"));
}

TEST_F(ParticlesLegacyBindingTest, TileSettersRaiseToOneAndZeroAndTheModeIsStoredUnchecked)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject& gameObject = MakeParticleObject();
    ParticleRenderer& renderer = AttachComponentMadeInPlace<ParticleRenderer>(gameObject);
    void* arguments[] = { Wrap(&renderer) };
    EXPECT_EQ("0,1,0,2,0.5,9", CallTestScriptForString("ParticlesLegacyBindings", "Tiles", arguments));
}
