// The internal calls of the particle system, its modules, its renderer and its collision events,
// called from C# and, for the record conversions, directly.
#include "Modules/ParticleSystem/MinMaxCurve.h"
#include "Modules/ParticleSystem/MinMaxGradient.h"
#include "Modules/ParticleSystem/ParticleSystem.h"
#include "Modules/ParticleSystem/ParticleSystemRenderer.h"
#include "Modules/ParticleSystem/ParticleSystemScriptingTypes.h"
#include "ParticleSystemBindings.gen.h"
#include "Runtime/Bindings/BindingTypes.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
std::vector<std::string> s_ParticleBoundNames;
void RecordParticleName(const char* name)
{
    s_ParticleBoundNames.push_back(name);
}

// Particle systems on game objects of the test's own, with the update list and a time manager in
// place while the test runs.
class ParticleSystemBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        ExportParticleSystemBindings();
        m_HadManager = ParticleSystem::HasManager();
        if (!m_HadManager)
            ParticleSystem::InitializeClass();
    }
    void TearDown() override
    {
        for (auto it = m_Systems.rbegin(); it != m_Systems.rend(); ++it)
            if (Object* object = PPtr<Object>(*it))
                Velto::DestroyObjectHighLevel(object);
        if (!m_HadManager)
            ParticleSystem::CleanupClass();
        ScriptComponentTest::TearDown();
    }

    ParticleSystem& MakeSystem(const char* name = "system")
    {
        Velto::GameObject* gameObject = MakeGameObject(name);
        AddTransform(*gameObject);
        ParticleSystem& system = AttachComponentMadeInPlace<ParticleSystem>(*gameObject);
        m_Systems.push_back(system.GetInstanceID());
        return system;
    }
    static MonoObject* Wrap(Object* object) { return Scripting::ScriptingWrapperFor(object); }
    static std::string Call(const char* method, void** arguments)
    {
        return CallTestScriptForString("ParticleSystemBindings", method, arguments);
    }

    ContextManagerForTest<TimeManager> m_Time { kTimeManager, kClassIDTimeManager };
    std::vector<int> m_Systems;
    bool m_HadManager = false;
};
} // namespace

TEST(ParticleSystemBindingRegistrar, The270NamesRegisterInTableOrder188OfThemModuleCalls)
{
    s_ParticleBoundNames.clear();
    SetBoundNameObserver(&RecordParticleName);
    ExportParticleSystemBindings();
    SetBoundNameObserver(nullptr);
    ASSERT_EQ(s_ParticleBoundNames.size(), 270u);
    EXPECT_EQ(s_ParticleBoundNames.front(), "VeltoEngine.ParticleSystem/EmissionModule::GetEnabled");
    EXPECT_EQ(s_ParticleBoundNames[187], "VeltoEngine.ParticleSystem/TextureSheetAnimationModule::SetRowIndex");
    EXPECT_EQ(s_ParticleBoundNames[188], "VeltoEngine.ParticleSystem/Particle::GetCurrentSize");
    EXPECT_EQ(s_ParticleBoundNames[190], "VeltoEngine.ParticleSystem::get_startDelay");
    EXPECT_EQ(s_ParticleBoundNames[242], "VeltoEngine.ParticleSystemRenderer::get_renderMode");
    EXPECT_EQ(s_ParticleBoundNames.back(), "VeltoEngine.ParticleSystemExtensionsImpl::GetCollisionEvents");
}

TEST_F(ParticleSystemBindingTest, EveryClassDeclaresItsCallsAndEachIsBound)
{
    ASSERT_TRUE(MonoStarted());
    const ExpectedClassCalls classes[] = {
        { "VeltoEngine", "ParticleSystem/EmissionModule", 9 },
        { "VeltoEngine", "ParticleSystem/ShapeModule", 32 },
        { "VeltoEngine", "ParticleSystem/VelocityOverLifetimeModule", 10 },
        { "VeltoEngine", "ParticleSystem/LimitVelocityOverLifetimeModule", 16 },
        { "VeltoEngine", "ParticleSystem/InheritVelocityModule", 6 },
        { "VeltoEngine", "ParticleSystem/ForceOverLifetimeModule", 12 },
        { "VeltoEngine", "ParticleSystem/ColorOverLifetimeModule", 4 },
        { "VeltoEngine", "ParticleSystem/ColorBySpeedModule", 6 },
        { "VeltoEngine", "ParticleSystem/SizeOverLifetimeModule", 4 },
        { "VeltoEngine", "ParticleSystem/SizeBySpeedModule", 6 },
        { "VeltoEngine", "ParticleSystem/RotationOverLifetimeModule", 10 },
        { "VeltoEngine", "ParticleSystem/RotationBySpeedModule", 12 },
        { "VeltoEngine", "ParticleSystem/ExternalForcesModule", 4 },
        { "VeltoEngine", "ParticleSystem/CollisionModule", 33 },
        { "VeltoEngine", "ParticleSystem/SubEmittersModule", 8 },
        { "VeltoEngine", "ParticleSystem/TextureSheetAnimationModule", 16 },
        { "VeltoEngine", "ParticleSystem/Particle", 2 },
        { "VeltoEngine", "ParticleSystem", 52 },
        { "VeltoEngine", "ParticleSystemRenderer", 24 },
        { "VeltoEngine", "ParticleCollisionEvent", 2 },
        { "VeltoEngine", "ParticleSystemExtensionsImpl", 2 },
    };
    EXPECT_EQ(270, ExpectClassCallsBound(TestMonoManager().GetImage(0), classes));
}

// The native mirrors against where the runtime puts each managed field on this target.
TEST_F(ParticleSystemBindingTest, NativeMirrorsMatchTheRuntimeFieldOffsets)
{
    ASSERT_TRUE(MonoStarted());
    const struct
    {
        const char* className;
        const char* field;
        size_t offset;
    } rows[] = {
        { "ParticleSystem/MinMaxCurve", "m_Mode", offsetof(MonoMinMaxCurve, minMaxState) },
        { "ParticleSystem/MinMaxCurve", "m_CurveScalar", offsetof(MonoMinMaxCurve, scalar) },
        { "ParticleSystem/MinMaxCurve", "m_CurveMin", offsetof(MonoMinMaxCurve, minCurve) },
        { "ParticleSystem/MinMaxCurve", "m_CurveMax", offsetof(MonoMinMaxCurve, maxCurve) },
        { "ParticleSystem/MinMaxCurve", "m_ConstantMin", offsetof(MonoMinMaxCurve, minConstant) },
        { "ParticleSystem/MinMaxCurve", "m_ConstantMax", offsetof(MonoMinMaxCurve, maxConstant) },
        { "ParticleSystem/MinMaxGradient", "m_Mode", offsetof(MonoMinMaxGradient, minMaxState) },
        { "ParticleSystem/MinMaxGradient", "m_GradientMin", offsetof(MonoMinMaxGradient, minGradient) },
        { "ParticleSystem/MinMaxGradient", "m_GradientMax", offsetof(MonoMinMaxGradient, maxGradient) },
        { "ParticleSystem/MinMaxGradient", "m_ColorMin", offsetof(MonoMinMaxGradient, minColor) },
        { "ParticleSystem/MinMaxGradient", "m_ColorMax", offsetof(MonoMinMaxGradient, maxColor) },
        { "ParticleSystem/Particle", "m_AngularVelocity", offsetof(ParticleSystemParticle, angularVelocity) },
        { "ParticleSystem/Particle", "m_StartColor", offsetof(ParticleSystemParticle, color) },
        { "ParticleSystem/Particle", "m_Lifetime", offsetof(ParticleSystemParticle, lifetime) },
        { "ParticleSystem/Particle", "m_EmitAccumulator1", offsetof(ParticleSystemParticle, emitAccumulator1) },
        { "ParticleSystem/EmitParams", "m_PositionSet", offsetof(MonoParticleSystemEmitParams, positionSet) },
        { "ParticleSystem/EmitParams", "m_StartSizeSet", offsetof(MonoParticleSystemEmitParams, startSizeSet) },
        { "ParticleSystem/EmitParams", "m_StartLifetimeSet", offsetof(MonoParticleSystemEmitParams, startLifetimeSet) },
        { "ParticleSystem/Burst", "m_MaxCount", offsetof(MonoBurst, maxCount) },
        { "ParticleCollisionEvent", "m_ColliderInstanceID", offsetof(MonoParticleCollisionEvent, colliderInstanceID) },
    };
    MonoImage* image = TestMonoManager().GetImage(0);
    for (const auto& row : rows)
    {
        MonoClass* klass = mono_class_from_name(image, "VeltoEngine", row.className);
        ASSERT_NE(nullptr, klass) << row.className;
        MonoClassField* field = mono_class_get_field_from_name(klass, row.field);
        ASSERT_NE(nullptr, field) << row.className << "." << row.field;
        EXPECT_EQ(row.offset, static_cast<size_t>(mono_field_get_offset(field) - ScriptingObjectHeaderSize()))
            << row.className << "." << row.field;
    }
    const struct
    {
        const char* className;
        size_t size;
    } sizes[] = {
        { "ParticleSystem/MinMaxCurve", sizeof(MonoMinMaxCurve) },
        { "ParticleSystem/MinMaxGradient", sizeof(MonoMinMaxGradient) },
        { "ParticleSystem/Particle", sizeof(ParticleSystemParticle) },
        { "ParticleSystem/Burst", sizeof(MonoBurst) },
        { "ParticleCollisionEvent", sizeof(MonoParticleCollisionEvent) },
    };
    for (const auto& row : sizes)
    {
        MonoClass* klass = mono_class_from_name(image, "VeltoEngine", row.className);
        ASSERT_NE(nullptr, klass) << row.className;
        EXPECT_EQ(row.size, static_cast<size_t>(mono_class_value_size(klass, nullptr))) << row.className;
    }
}

TEST_F(ParticleSystemBindingTest, ADestroyedSystemRaisesOnComponentAndPlaneCallsAndReadsZeroFromModules)
{
    ASSERT_TRUE(MonoStarted());
    ParticleSystem& system = MakeSystem();
    system.GetShapeModule().radius = 3.0f;
    MonoObject* wrapper = Wrap(&system);
    Velto::DestroyObjectHighLevel(&system);
    void* arguments[] = { wrapper };
    EXPECT_EQ("NullReferenceException,NullReferenceException,False,0,(0.0, 0.0, 0.0),True,NullReferenceException,6,"
              "Constant",
        Call("Destroyed", arguments));
}

TEST_F(ParticleSystemBindingTest, SetParticlesWritesTheWholeArrayForMinusOneDropsTheDeadAndClampsLifetimes)
{
    ASSERT_TRUE(MonoStarted());
    ParticleSystem& system = MakeSystem();
    void* arguments[] = { Wrap(&system) };
    // The particle of lifetime -1 is gone; the one of 9 seconds lives its start lifetime of 5.
    const std::string result = Call("SetAndGet", arguments);
    EXPECT_TRUE(result == "2,2,0:4,2:5" || result == "2,2,2:5,0:4") << result;
    EXPECT_TRUE(system.GetState().invalidateProcedural);

    const struct
    {
        int size;
        const char* count;
    } rows[] = { { 0, "0" }, { 1, "1" }, { 5, "2" }, { -1, "0" } };
    for (const auto& row : rows)
    {
        int size = row.size;
        void* sized[] = { Wrap(&system), &size };
        EXPECT_EQ(row.count, Call("SetParticlesOfSize", sized)) << row.size;
    }
}

TEST_F(ParticleSystemBindingTest, MainSettingsBurstsAndPlanesStoreWhatScriptsGiveWithinTheirLimits)
{
    ASSERT_TRUE(MonoStarted());
    ParticleSystem& system = MakeSystem();
    ParticleSystem& sub = MakeSystem("sub");
    Velto::GameObject* planeObjects[] = { MakeGameObject("plane a"), MakeGameObject("plane b") };
    Velto::Transform* first = AddTransform(*planeObjects[0]);
    Velto::Transform* second = AddTransform(*planeObjects[1]);
    void* self[] = { Wrap(&system) };
    EXPECT_EQ("True,1,0", Call("StartColor", self));
    EXPECT_EQ("4,2,1,11,21,0,0", Call("Bursts", self));
    EXPECT_EQ(system.GetEmissionModule().GetEmissionDataRef().burstTime[3], 3.0f);

    void* planes[] = { Wrap(&system), Wrap(first), Wrap(second) };
    EXPECT_EQ("True,True,True", Call("Planes", planes));
    EXPECT_EQ(system.GetCollisionModule().planes[5].GetInstanceID(), first->GetInstanceID());
    EXPECT_EQ(system.GetCollisionModule().planes[0].GetInstanceID(), second->GetInstanceID());

    void* subEmitters[] = { Wrap(&system), Wrap(&sub) };
    EXPECT_EQ("True,True,True", Call("SubEmitters", subEmitters));
    EXPECT_EQ(system.GetSubModule().subEmitterBirth1.GetInstanceID(), sub.GetInstanceID());
}

TEST_F(ParticleSystemBindingTest, EmitTakesTheGivenValuesAndTheSystemsOwnForTheRest)
{
    ASSERT_TRUE(MonoStarted());
    ParticleSystem& system = MakeSystem();
    system.SetStartSize(0.5f);
    system.GetShapeModule().SetEnabled(false);
    void* self[] = { Wrap(&system) };
    // The particle without lifetime is not emitted; both size modules are off.
    EXPECT_EQ("3,(1.0, 2.0, 3.0),255,7,7,0.5,0.5", Call("EmitWithParams", self));
    EXPECT_TRUE(system.GetState().invalidateProcedural);
}

TEST_F(ParticleSystemBindingTest, EmittingFromAScriptPlacesParticlesAllOverTheSphereShape)
{
    ASSERT_TRUE(MonoStarted());
    const struct
    {
        const char* what;
        int space;
        int way;
    } cases[] = { { "Emit(count), local", 0, 0 }, { "Emit(params, count), local", 0, 1 },
        { "Emit(count), world", 1, 0 }, { "Emit(params, count), world", 1, 1 } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ParticleSystem& system = MakeSystem();
        int space = c.space, way = c.way;
        void* arguments[] = { Wrap(&system), &space, &way };
        const std::string result = Call("EmitOnASphere", arguments);
        int count = 0, above = 0, outside = 0;
        ASSERT_EQ(3, std::sscanf(result.c_str(), "%d,%d,%d", &count, &above, &outside)) << result;
        EXPECT_EQ(80, count);
        EXPECT_EQ(0, outside);
        // About half above the centre: fewer than 20 on either side is a chance below 1 in 10^5.
        EXPECT_GT(above, 20) << result;
        EXPECT_LT(above, 60) << result;
    }
}

TEST_F(ParticleSystemBindingTest, SettingsReadBackAsTheirFieldsHoldThem)
{
    ASSERT_TRUE(MonoStarted());
    ParticleSystem& system = MakeSystem();
    void* self[] = { Wrap(&system) };
    EXPECT_EQ("0,1,1", Call("SimulationSpaces", self));

    const struct
    {
        int cycles;
        float stored;
        const char* read;
    } rows[] = { { 3, 3.0f, "3" }, { 0, 2.7f, "2" } };
    for (const auto& row : rows)
    {
        system.GetUVModule().cycles = row.stored;
        int cycles = row.cycles;
        void* arguments[] = { Wrap(&system), &cycles };
        EXPECT_EQ(row.read, Call("CycleCount", arguments)) << row.cycles;
    }

    // A setter leaves the procedural path even when it writes the value already stored.
    system.GetShapeModule().radius = 2.0f;
    system.GetState().invalidateProcedural = false;
    float radius = 2.0f;
    void* same[] = { Wrap(&system), &radius };
    EXPECT_EQ("2", Call("SetRadius", same));
    EXPECT_TRUE(system.GetState().invalidateProcedural);
}

// A two-constants curve is kept as keys under the larger constant; only constant modes read back.
TEST_F(ParticleSystemBindingTest, CurvesCrossAsConstantsAndOtherModesLogTheirError)
{
    ASSERT_TRUE(MonoStarted());
    ParticleSystem& system = MakeSystem();
    const struct
    {
        float min, max;
        float minKey, maxKey, scalar;
        const char* read;
    } rows[] = {
        { 2, 8, 0.25f, 1, 8, "TwoConstants,2,8" },
        { 5, 3, 1, 0.6f, 5, "TwoConstants,5,3" },
        { 0, 0, 0, 0, 0.001f, "TwoConstants,0,0" },
    };
    for (const auto& row : rows)
    {
        float min = row.min, max = row.max;
        void* arguments[] = { Wrap(&system), &min, &max };
        EXPECT_EQ(row.read, Call("TwoConstants", arguments)) << row.min << " " << row.max;
        const MinMaxCurve& curve = system.GetSizeModule().curve;
        EXPECT_FLOAT_EQ(curve.editorCurves.min.GetKey(0).value, row.minKey);
        EXPECT_FLOAT_EQ(curve.editorCurves.max.GetKey(0).value, row.maxKey);
        EXPECT_FLOAT_EQ(curve.GetScalar(), row.scalar);
    }

    void* self[] = { Wrap(&system) };
    {
        ConsoleCapture capture;
        // The struct keeps what it held but for its mode.
        EXPECT_EQ("Curve,0,True,0", Call("ReadCurveMode", self));
        EXPECT_EQ(1,
            CountOccurrences(
                capture.Get(), "Reading particle curves from script is unsupported unless they are in constant mode"));
    }
    system.GetState().invalidateProcedural = false;
    EXPECT_EQ("NullReferenceException", Call("NullCurve", self));
    EXPECT_EQ(system.GetSizeModule().curve.minMaxState, kMMCCurve);
    EXPECT_FALSE(system.GetState().invalidateProcedural);
}

TEST_F(ParticleSystemBindingTest, AColourWriteChangesOnlyTheMaxColourAndGradientsDoNotReadBack)
{
    ASSERT_TRUE(MonoStarted());
    ParticleSystem& system = MakeSystem();
    MinMaxGradient& gradient = system.GetColorModule().gradient;
    gradient.minColor = ColorRGBA32(1, 2, 3, 4);
    void* self[] = { Wrap(&system) };
    EXPECT_EQ("Color,1", Call("ColorModeWrite", self));
    EXPECT_EQ(gradient.minColor, ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ(gradient.maxColor, ColorRGBA32(0, 255, 0, 255));
    ConsoleCapture capture;
    EXPECT_EQ("Gradient", Call("GradientMode", self));
    EXPECT_EQ(1,
        CountOccurrences(
            capture.Get(), "Reading particle gradients from script is unsupported unless they are in constant mode"));
}

// Modes the write path never leaves without keys: such a curve reads 0 rather than past its end.
TEST(ParticleCurveConversion, ATwoConstantsCurveWithoutKeysReadsZero)
{
    MinMaxCurve curve;
    curve.minMaxState = kMMCTwoConstants;
    curve.editorCurves.min.Assign(nullptr, nullptr);
    curve.editorCurves.max.Assign(nullptr, nullptr);
    MonoMinMaxCurve read {};
    read.minConstant = read.maxConstant = 7.0f;
    ReadCurveForScript(curve, read);
    EXPECT_EQ(read.minMaxState, kMMCTwoConstants);
    EXPECT_EQ(read.minConstant, 0.0f);
    EXPECT_EQ(read.maxConstant, 0.0f);
}

TEST_F(ParticleSystemBindingTest, CollisionEventCallsGiveZeroForANullArrayAndConvertIdsByClass)
{
    ASSERT_TRUE(MonoStarted());
    ParticleSystem& system = MakeSystem();
    void* events[] = { Wrap(&system), Wrap(system.GetGameObjectPtr()) };
    EXPECT_EQ("0,0,NullReferenceException", Call("CollisionEvents", events));

    TestObjects objects;
    Mesh* mesh = objects.Make<Mesh>();
    // A transform is a component but no collider; a mesh is neither.
    int componentID = system.GetGameObject().QueryComponentTransform()->GetInstanceID();
    int meshID = mesh->GetInstanceID();
    void* ids[] = { &componentID, &meshID };
    EXPECT_EQ("True,Transform,True,True", Call("IdsToColliders", ids));
}

// Events are copied out for the asked game object only, as scripts lay out their four fields.
TEST_F(ParticleSystemBindingTest, CollisionEventsOfOneGameObjectReachTheScriptsArray)
{
    ASSERT_TRUE(MonoStarted());
    ParticleSystem& system = MakeSystem();
    ParticleSystem& other = MakeSystem("other");
    CollisionEvents& events = system.GetParticles().collisionEvents;
    const int receivers[] = { other.GetInstanceID(), system.GetInstanceID(), system.GetInstanceID() };
    for (int i = 0; i < 3; ++i)
        events.GetCollisionEventScriptArray().push_back(ParticleCollisionEvent {
            Vector3f(float(i), 0, 0), Vector3f(0, float(i), 0), Vector3f(0, 0, float(i)), 100 + i, receivers[i] });
    void* arguments[] = { Wrap(&system), Wrap(system.GetGameObjectPtr()) };
    EXPECT_EQ("2,3,1:1:1:101,2:2:2:102", Call("ReadEvents", arguments));
}

TEST_F(ParticleSystemBindingTest, AParticlesCurrentColourAndSizeComeThroughTheEnabledModules)
{
    ASSERT_TRUE(MonoStarted());
    ParticleSystem& system = MakeSystem();
    void* self[] = { Wrap(&system) };
    EXPECT_EQ("128,255,0,6", Call("CurrentValues", self));
}

// Nothing in the engine asks for it, so it is built on the first request and kept.
TEST_F(ParticleSystemBindingTest, TheModulesScriptingClassesAreLookedUpOnce)
{
    ASSERT_TRUE(MonoStarted());
    const ParticleSystemScriptingClasses& classes = GetParticleSystemScriptingClasses();
    EXPECT_EQ(&classes, &GetParticleSystemScriptingClasses());
    EXPECT_EQ(classes.particle, mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", "Particle"));
    EXPECT_NE(nullptr, classes.particle);
}

TEST_F(ParticleSystemBindingTest, RendererModesKeepTheirLowSixteenBitsActAsTheFirstPastTheLastAndTheMeshReadsBackNull)
{
    ASSERT_TRUE(MonoStarted());
    ParticleSystem& system = MakeSystem();
    ParticleSystemRenderer& renderer = AttachComponentMadeInPlace<ParticleSystemRenderer>(system.GetGameObject());
    void* self[] = { Wrap(&renderer) };
    EXPECT_EQ("4,OldestInFront,Local,2,True,0,0,0", Call("Renderer", self));
    EXPECT_EQ(renderer.GetMeshReference(0).GetInstanceID(), 0);
}
