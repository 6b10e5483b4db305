// The internal calls of NavMesh, NavMeshPath, NavMeshAgent, NavMeshObstacle and OffMeshLink, called
// from C# on the tile writer's meshes.
#include "Modules/AI/NavMeshAgent.h"
#include "Modules/AI/NavMeshAreas.h"
#include "Modules/AI/NavMeshData.h"
#include "Modules/AI/NavMeshManager.h"
#include "Modules/AI/NavMeshObstacle.h"
#include "Modules/AI/OffMeshLink.h"
#include "NavMeshAgentBindings.gen.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Player/PlayerLoopCallbacks.h"
#include "Runtime/Player/TimeManager.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tools/DataWriter/NavMeshFixtures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
MonoObject* NavigationWrap(Object* object)
{
    return Scripting::ScriptingWrapperFor(object);
}

// A navigation manager, time manager and area settings of the test's own, in place of any the
// process had, beside the script components of the Mono fixture.
class NavigationBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        PrepareManagerContextForTests();
        m_SavedSlots = gPlayerLoopCallbacks;
        m_HadManager = GetNavMeshManagerPtr() != nullptr;
        CleanupNavMeshManager();
        InitializeNavMeshManager();
        m_PreviousTime = GetManagerPtrFromContext(kTimeManager);
        m_Time
            = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        m_Time->SetDeltaTimeHack(0.1f);
        SetManagerPtrInContext(kTimeManager, m_Time);
        m_PreviousAreas = GetManagerPtrFromContext(kNavMeshAreas);
        m_Areas = static_cast<NavMeshAreas*>(ProduceTableObject(kClassIDNavMeshAreas));
        m_Areas->Reset();
        SetManagerPtrInContext(kNavMeshAreas, m_Areas);
    }
    void TearDown() override
    {
        DestroyComponentsMadeInPlace(m_Components);
        for (NavMeshData* data : m_Data)
            DestroySingleObject(data);
        m_Data.clear();
        CleanupNavMeshManager();
        if (m_HadManager)
            InitializeNavMeshManager();
        gPlayerLoopCallbacks = m_SavedSlots;
        SetManagerPtrInContext(kNavMeshAreas, m_PreviousAreas);
        DestroySingleObject(m_Areas);
        SetManagerPtrInContext(kTimeManager, m_PreviousTime);
        DestroySingleObject(m_Time);
        ScriptComponentTest::TearDown();
    }

    void Load(const NavMeshFixtures::Tile& tile)
    {
        NavMeshData* data = static_cast<NavMeshData*>(ProduceTableObject(kClassIDNavMeshData));
        NavMeshFixtures::FillNavMeshData(*data, { tile });
        m_Data.push_back(data);
        ASSERT_LT(0, GetNavMeshManager().LoadData(*data));
    }
    // A game object at the position with the component, awoken (so registered, and placed when it
    // can be).
    template<class T>
    T& Attach(const char* name, const Vector3f& position, Velto::GameObject** gameObjectOut = nullptr)
    {
        Velto::GameObject* gameObject = MakeGameObject(name);
        AddTransform(*gameObject)->SetPosition(position);
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        m_Components.push_back(component);
        gameObject->AddComponentInternal(component);
        component->AwakeFromLoad(kDefaultAwakeFromLoad);
        if (gameObjectOut)
            *gameObjectOut = gameObject;
        return *component;
    }
    // One frame of the player loop's order: the navigation update, the scripts, the late navigation step.
    void PlayerLoopFrame()
    {
        gPlayerLoopCallbacks.slots[kPlayerLoopNavMeshUpdate]();
        Frame();
        gPlayerLoopCallbacks.slots[kPlayerLoopNavMeshLateUpdate]();
    }
    static std::string CallNavigation(const char* method, std::vector<void*> arguments = {})
    {
        return CallTestScriptForString("NavigationBindings", method, arguments.empty() ? nullptr : arguments.data());
    }

    std::vector<Velto::Component*> m_Components;
    std::vector<NavMeshData*> m_Data;
    PlayerLoopCallbacks m_SavedSlots;
    bool m_HadManager = false;
    TimeManager* m_Time = nullptr;
    Object* m_PreviousTime = nullptr;
    NavMeshAreas* m_Areas = nullptr;
    Object* m_PreviousAreas = nullptr;
};
} // namespace

TEST_F(NavigationBindingTest, EveryNavigationCallIsBoundAndEachClassHasItsCount)
{
    ASSERT_TRUE(MonoStarted());
    const struct
    {
        const char* className;
        int calls;
    } classes[] = { { "NavMesh", 18 }, { "NavMeshPath", 6 }, { "NavMeshAgent", 68 }, { "NavMeshObstacle", 21 },
        { "OffMeshLink", 18 }, { "OffMeshLinkData", 1 } };
    int total = 0;
    for (const auto& entry : classes)
    {
        MonoClass* klass = mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", entry.className);
        ASSERT_NE(nullptr, klass) << entry.className;
        const InternalCallCount count = CountInternalCalls(klass);
        EXPECT_TRUE(count.unbound.empty()) << entry.className << ": " << JoinNames(count.unbound);
        EXPECT_EQ(entry.calls, count.declared) << entry.className;
        total += count.declared;
    }
    EXPECT_EQ(132, total);

    // The managed records are the engine's, byte for byte.
    const struct
    {
        const char* className;
        int size;
    } records[] = { { "NavMeshHit", static_cast<int>(sizeof(NavMeshHit)) },
        { "OffMeshLinkData", static_cast<int>(sizeof(OffMeshLinkData)) } };
    for (const auto& record : records)
    {
        MonoClass* klass = mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", record.className);
        ASSERT_NE(nullptr, klass) << record.className;
        EXPECT_EQ(record.size, scripting_class_array_element_size(klass)) << record.className;
    }
}

TEST_F(NavigationBindingTest, TheSpeedPropertyIsTheNativeAgentSpeedCall)
{
    ASSERT_TRUE(MonoStarted());
    NavMeshAgent& agent = Attach<NavMeshAgent>("agent", Vector3f(1, 0, 1));
    MonoObject* wrapper = NavigationWrap(&agent);
    ASSERT_NE(nullptr, wrapper);
    MonoClass* klass = mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", "NavMeshAgent");
    ASSERT_NE(nullptr, klass);
    MonoMethod* getter = mono_class_get_method_from_name(klass, "get_speed", 0);
    ASSERT_NE(nullptr, getter);
    NavMeshAgent_Set_Custom_PropSpeed(ReadOnlyScriptingObjectOfType<NavMeshAgent>(wrapper), 6.5f);
    MonoObject* exception = nullptr;
    MonoObject* boxed = mono_runtime_invoke(getter, wrapper, nullptr, &exception);
    ASSERT_EQ(nullptr, exception);
    ASSERT_NE(nullptr, boxed);
    EXPECT_EQ(6.5f, *static_cast<float*>(mono_object_unbox(boxed)));
    EXPECT_EQ(6.5f, NavMeshAgent_Get_Custom_PropSpeed(ReadOnlyScriptingObjectOfType<NavMeshAgent>(wrapper)));
}

TEST_F(NavigationBindingTest, MasksAndCostsGoThroughTheirSecondNamesOnAPlacedAgent)
{
    ASSERT_TRUE(MonoStarted());
    Load(NavMeshFixtures::GridTile(0, 0, 10.0f, 10));
    NavMeshAgent& agent = Attach<NavMeshAgent>("agent", Vector3f(1.5f, 0, 1.5f));
    ASSERT_TRUE(agent.IsPlaced());
    int mask = 0x15;
    void* arguments[] = { NavigationWrap(&agent), &mask };
    EXPECT_EQ("21,2,2,True", CallTestScriptForString("NavigationBindings", "MaskAndCosts", arguments));
    EXPECT_EQ(0x15u, agent.GetAreaMask());
}

TEST_F(NavigationBindingTest, EveryPathCallRaisesForANullPath)
{
    ASSERT_TRUE(MonoStarted());
    Load(NavMeshFixtures::GridTile(0, 0, 10.0f, 10));
    NavMeshAgent& agent = Attach<NavMeshAgent>("agent", Vector3f(1.5f, 0, 1.5f));
    void* arguments[] = { NavigationWrap(&agent) };
    EXPECT_EQ("NullReferenceException:(null)|NullReferenceException:(null)|NullReferenceException:(null)"
              "|NullReferenceException:(null)",
        CallTestScriptForString("NavigationBindings", "NullArguments", arguments));
}

TEST_F(NavigationBindingTest, PathCornersNeedRoomForTwoAndAnEmptyPathHasNone)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ("0,0,0,PathInvalid", CallNavigation("EmptyPath"));

    Load(NavMeshFixtures::CorridorTile(10.0f, 8.0f, 2.0f));
    float fromX = 7, fromZ = 1, toX = 1, toZ = 7;
    // Around the corridor's corner: start, the corner, the end; clearing keeps the status.
    EXPECT_EQ("True,PathComplete,0,3,3,1/7,0,PathComplete", CallNavigation("Path", { &fromX, &fromZ, &toX, &toZ }));
}

TEST_F(NavigationBindingTest, ReleasingAPathTwiceAndFinalisingItFreesItOnce)
{
    ASSERT_TRUE(MonoStarted());
    // A second free would be reported by the address sanitizer.
    EXPECT_EQ("True,True", CallNavigation("ReleaseTwice"));
}

TEST_F(NavigationBindingTest, StaticQueriesAreaCostsTriangulationAndCrowdSettings)
{
    ASSERT_TRUE(MonoStarted());
    Load(NavMeshFixtures::GridTile(0, 0, 10.0f, 10));
    EXPECT_EQ(
        "True,True,2.2/0/3.3,False,False,0.5,3.5,0,2,True,True,True,True,3,250", CallNavigation("QueriesAndAreas"));
    EXPECT_EQ(3.5f, m_Areas->GetAreaCost(4));
    EXPECT_EQ(3.0f, GetNavMeshManager().GetAvoidancePredictionTime());
    EXPECT_EQ(250, GetNavMeshManager().GetPathfindingIterationsPerFrame());
}

TEST_F(NavigationBindingTest, ObstacleSizesAreTwiceTheStoredExtents)
{
    ASSERT_TRUE(MonoStarted());
    NavMeshObstacle& obstacle = Attach<NavMeshObstacle>("obstacle", Vector3f(5, 0, 5));
    void* arguments[] = { NavigationWrap(&obstacle) };
    EXPECT_EQ("2,2,0.5,1/1,4,1.5,1,1,True,0.25,0.75,False,Box",
        CallTestScriptForString("NavigationBindings", "ObstacleSizes", arguments));
    EXPECT_EQ(Vector3f(1.5f, 2.0f, 2.5f), obstacle.GetExtents());
}

TEST_F(NavigationBindingTest, ALinkEndpointReconnectsOnlyWhenItChangesAndTheLinkUpdatesItself)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject* endObject = MakeGameObject("end");
    Velto::Transform* end = AddTransform(*endObject);
    Velto::GameObject* otherObject = MakeGameObject("other");
    Velto::Transform* other = AddTransform(*otherObject);
    OffMeshLink& link = Attach<OffMeshLink>("link", Vector3f(0, 0, 0));
    link.SetEndTransform(end);
    const struct
    {
        Velto::Transform* given;
        bool autoUpdate;
        bool flagBefore;
        const char* result;
        bool flagAfter;
    } cases[] = {
        { end, true, false, "end,True", false }, // unchanged: the flag stays as it was
        { end, false, true, "end,False", true },
        { other, true, false, "other,True", true },
        { end, false, true, "end,False", false },
        { nullptr, true, false, "null,True", true },
    };
    for (const auto& c : cases)
    {
        link.SetShouldUpdatePositions(c.flagBefore);
        bool autoUpdate = c.autoUpdate;
        void* arguments[]
            = { NavigationWrap(&link), c.given != nullptr ? NavigationWrap(c.given) : nullptr, &autoUpdate };
        EXPECT_EQ(c.result, CallTestScriptForString("NavigationBindings", "SetEnd", arguments));
        EXPECT_EQ(c.flagAfter, link.GetShouldUpdatePositions()) << c.result;
    }

    void* linkArguments[] = { NavigationWrap(&link) };
    EXPECT_EQ(
        "2,5,4.5,False,False,False", CallTestScriptForString("NavigationBindings", "LinkProperties", linkArguments));
    EXPECT_EQ(5u, link.GetArea());
}

TEST_F(NavigationBindingTest, ALinkRecordNamesOnlyOffMeshLinks)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject* gameObject = nullptr;
    OffMeshLink& link = Attach<OffMeshLink>("ladder", Vector3f(0, 0, 0), &gameObject);
    const struct
    {
        int instanceID;
        const char* result;
    } cases[] = { { link.GetInstanceID(), "ladder" },
        { gameObject->QueryComponentTransform()->GetInstanceID(), "null" }, { 0, "null" }, { 987654321, "null" } };
    for (const auto& c : cases)
    {
        int instanceID = c.instanceID;
        void* arguments[] = { &instanceID };
        EXPECT_EQ(c.result, CallTestScriptForString("NavigationBindings", "LinkFromID", arguments)) << c.instanceID;
    }
}

TEST_F(NavigationBindingTest, AScriptSendsAnAgentAcrossTheMeshInThePlayerLoop)
{
    ASSERT_TRUE(MonoStarted());
    Load(NavMeshFixtures::GridTile(0, 0, 10.0f, 10));
    Velto::GameObject* gameObject = nullptr;
    NavMeshAgent& agent = Attach<NavMeshAgent>("walker", Vector3f(1.5f, 0, 1.5f), &gameObject);
    ASSERT_TRUE(agent.IsPlaced());
    MonoClass* walker = TestScriptClassIn("TestScripts", "NavigationWalker");
    ASSERT_NE(nullptr, walker);
    MonoClassField* target = mono_class_get_field_from_name(walker, "s_Target");
    MonoClassField* log = mono_class_get_field_from_name(walker, "s_Log");
    ASSERT_NE(nullptr, target);
    ASSERT_NE(nullptr, log);
    MonoVTable* table = mono_class_vtable(mono_domain_get(), walker);
    Vector3f destination(8.5f, 0, 8.5f);
    mono_field_static_set_value(table, target, &destination);
    AddScript(*gameObject, walker);
    StartupPass();

    std::string text;
    for (int frame = 0; frame < 300 && text.compare(0, 7, "arrived") != 0; ++frame)
    {
        PlayerLoopFrame();
        MonoString* value = nullptr;
        mono_field_static_get_value(table, log, &value);
        text = MonoStringToCppChecked(reinterpret_cast<MonoObject*>(value));
    }
    EXPECT_EQ("arrived@8.5/8.5", text);
    const Vector3f position = gameObject->QueryComponentTransform()->GetPosition();
    EXPECT_NEAR(8.5f, position.x, 1e-2f);
    EXPECT_NEAR(8.5f, position.z, 1e-2f);
}
