#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"
#include "Runtime/Objects/SceneGraph/BehaviourManager.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Serialization/CommonString.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Velto;

namespace
{
enum ManagerKind
{
    kScriptUpdate,
    kFixedUpdate,
    kLateUpdate,
    kRendererUpdate
};

BaseBehaviourManager& ManagerOf(ManagerKind kind)
{
    switch (kind)
    {
    case kScriptUpdate:
        return GetBehaviourManager();
    case kFixedUpdate:
        return GetFixedBehaviourManager();
    case kLateUpdate:
        return GetLateBehaviourManager();
    case kRendererUpdate:
        break;
    }
    return GetUpdateManager();
}

// A behaviour that joins one manager with its execution order and logs "<name>.<operation>".
class LoggingBehaviour : public Behaviour
{
public:
    LoggingBehaviour(MemLabelIdentifier label, ObjectCreationMode mode)
        : Behaviour(label, mode)
        , m_Node(this)
    {
    }

    void Update() override { Called("Update"); }
    void FixedUpdate() override { Called("FixedUpdate"); }
    void LateUpdate() override { Called("LateUpdate"); }
    void AddToManager() override
    {
        ++m_Adds;
        ManagerOf(m_Kind).AddBehaviour(m_Node, m_ExecutionOrder);
    }
    void RemoveFromManager() override
    {
        ++m_Removes;
        ManagerOf(m_Kind).RemoveBehaviour(m_Node);
    }

    std::string m_Name;
    int m_ExecutionOrder = 0;
    ManagerKind m_Kind = kScriptUpdate;
    std::vector<std::string>* m_Log = nullptr;
    std::function<void()> m_OnCall;
    int m_Adds = 0;
    int m_Removes = 0;

private:
    void Called(const char* operation)
    {
        if (m_Log != nullptr)
            m_Log->push_back(m_Name + "." + operation);
        if (m_OnCall)
            m_OnCall();
    }
    BehaviourListNode m_Node;
};

class BehaviourTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassTableForTests();
        if (GetCommonStringTable() == nullptr)
            CommonStringTable::StaticInitialize(nullptr);
        Behaviour::InitializeClass();
    }
    void TearDown() override
    {
        for (GameObject* gameObject : m_GameObjects)
        {
            while (gameObject->GetComponentCount() > 0)
            {
                Component* component = gameObject->GetComponentPtrAtIndex(0);
                gameObject->RemoveComponentAtIndex(0);
                DestroySingleObject(component);
            }
            DestroySingleObject(gameObject);
        }
        Behaviour::CleanupClass();
    }

    GameObject* MakeGameObject(bool active = true)
    {
        GameObject* gameObject = VELTO_NEW(GameObject, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(gameObject);
        gameObject->Reset();
        if (active)
            gameObject->Activate();
        m_GameObjects.push_back(gameObject);
        return gameObject;
    }

    LoggingBehaviour* MakeBehaviour(const char* name, int executionOrder = 0, ManagerKind kind = kScriptUpdate)
    {
        LoggingBehaviour* behaviour = NewBehaviour(name, executionOrder, kind);
        m_Default->AddComponentInternal(behaviour);
        return behaviour;
    }

    LoggingBehaviour* NewBehaviour(const char* name, int executionOrder = 0, ManagerKind kind = kScriptUpdate)
    {
        LoggingBehaviour* behaviour = VELTO_NEW(LoggingBehaviour, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(behaviour);
        behaviour->m_Name = name;
        behaviour->m_ExecutionOrder = executionOrder;
        behaviour->m_Kind = kind;
        behaviour->m_Log = &m_Log;
        return behaviour;
    }

    // Destroys a component without deactivating it first, as a single-object destroy does.
    static void DestroyComponent(Component* component)
    {
        GameObject& gameObject = component->GetGameObject();
        gameObject.RemoveComponentAtIndex(gameObject.GetComponentIndex(component));
        DestroySingleObject(component);
    }

    void SetUpDefaultObject() { m_Default = MakeGameObject(); }

    std::vector<std::string> Pass(ManagerKind kind = kScriptUpdate)
    {
        m_Log.clear();
        ManagerOf(kind).Update();
        return m_Log;
    }

    std::vector<GameObject*> m_GameObjects;
    GameObject* m_Default = nullptr;
    std::vector<std::string> m_Log;
};

typedef std::vector<std::string> Calls;

TEST_F(BehaviourTest, CallsByExecutionOrderThenByInsertion)
{
    struct Case
    {
        std::vector<int> orders; // the behaviours b0, b1, ... are added in this order
        Calls expected;
    };
    const Case cases[] = {
        { { 5, -1 }, { "b1.Update", "b0.Update" } },
        { { 3, 3, 0, 3 }, { "b2.Update", "b0.Update", "b1.Update", "b3.Update" } },
        { { 0, -100, 100 }, { "b1.Update", "b0.Update", "b2.Update" } },
    };
    for (const Case& c : cases)
    {
        SetUpDefaultObject();
        std::vector<LoggingBehaviour*> added;
        for (size_t i = 0; i < c.orders.size(); ++i)
            added.push_back(MakeBehaviour(("b" + std::to_string(i)).c_str(), c.orders[i]));
        EXPECT_EQ(c.expected, Pass());
        EXPECT_EQ(c.expected, Pass()) << "a second pass keeps the order";
        for (LoggingBehaviour* behaviour : added)
            DestroyComponent(behaviour);
    }
}

TEST_F(BehaviourTest, EachManagerCallsItsOwnOperation)
{
    SetUpDefaultObject();
    const struct
    {
        ManagerKind kind;
        const char* call;
    } cases[] = {
        { kScriptUpdate, "s.Update" },
        { kFixedUpdate, "f.FixedUpdate" },
        { kLateUpdate, "l.LateUpdate" },
        { kRendererUpdate, "r.Update" },
    };
    MakeBehaviour("s", 0, kScriptUpdate);
    MakeBehaviour("f", 0, kFixedUpdate);
    MakeBehaviour("l", 0, kLateUpdate);
    MakeBehaviour("r", 0, kRendererUpdate);
    for (const auto& c : cases)
        EXPECT_EQ(Calls { c.call }, Pass(c.kind));
}

TEST_F(BehaviourTest, DestroyingTheNextBehaviourOfTheOrderPreventsItsCall)
{
    SetUpDefaultObject();
    LoggingBehaviour* first = MakeBehaviour("first", 2);
    LoggingBehaviour* second = MakeBehaviour("second", 2);
    MakeBehaviour("third", 2);
    const int secondID = second->GetInstanceID();
    first->m_OnCall = [&]()
    {
        if (Object::IDToPointer(secondID) != nullptr)
            DestroyComponent(second);
    };
    EXPECT_EQ((Calls { "first.Update", "third.Update" }), Pass());
    EXPECT_EQ((Calls { "first.Update", "third.Update" }), Pass());
}

TEST_F(BehaviourTest, RemovalsDuringAPassAffectOnlyWhatIsStillToCome)
{
    SetUpDefaultObject();
    LoggingBehaviour* a = MakeBehaviour("a", 0);
    LoggingBehaviour* b = MakeBehaviour("b", 0);
    LoggingBehaviour* c = MakeBehaviour("c", 1);
    // b switches off a (already called this pass) and c (not yet called).
    b->m_OnCall = [&]()
    {
        a->SetEnabled(false);
        c->SetEnabled(false);
    };
    EXPECT_EQ((Calls { "a.Update", "b.Update" }), Pass());
    b->m_OnCall = nullptr;
    EXPECT_EQ((Calls { "b.Update" }), Pass());
}

TEST_F(BehaviourTest, BehaviourEnabledDuringAPassWaitsForTheNextPass)
{
    SetUpDefaultObject();
    LoggingBehaviour* caller = MakeBehaviour("caller", 5, kLateUpdate);
    LoggingBehaviour* late = MakeBehaviour("late", 10, kLateUpdate);
    LoggingBehaviour* early = MakeBehaviour("early", -10, kLateUpdate);
    late->SetEnabled(false);
    early->SetEnabled(false);
    caller->m_OnCall = [&]()
    {
        late->SetEnabled(true);
        early->SetEnabled(true);
        // Off and on again inside its own call: back to the pending list, not called again now.
        caller->SetEnabled(false);
        caller->SetEnabled(true);
    };
    EXPECT_EQ((Calls { "caller.LateUpdate" }), Pass(kLateUpdate));
    caller->m_OnCall = nullptr;
    EXPECT_EQ((Calls { "early.LateUpdate", "caller.LateUpdate", "late.LateUpdate" }), Pass(kLateUpdate));
}

TEST_F(BehaviourTest, InTheListsExactlyWhileEnabledAndActive)
{
    SetUpDefaultObject();
    GameObject* inactive = MakeGameObject(false);
    LoggingBehaviour* behaviour = NewBehaviour("b");
    inactive->AddComponentInternal(behaviour);
    EXPECT_FALSE(behaviour->IsAddedToManager());

    // Enabling on an inactive object stores the flag only.
    behaviour->SetEnabled(false);
    behaviour->SetEnabled(true);
    EXPECT_TRUE(behaviour->GetEnabled());
    EXPECT_EQ(0, behaviour->m_Adds);
    EXPECT_TRUE(Pass().empty());

    inactive->Activate();
    EXPECT_TRUE(behaviour->IsAddedToManager());
    EXPECT_EQ(Calls { "b.Update" }, Pass());

    // The current value again: no remove and re-add.
    behaviour->SetEnabled(true);
    EXPECT_EQ(1, behaviour->m_Adds);
    EXPECT_EQ(0, behaviour->m_Removes);

    inactive->Deactivate(kNormalDeactivate);
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_EQ(1, behaviour->m_Removes);
    EXPECT_TRUE(Pass().empty());

    // Disabled while inactive: activation leaves it out.
    behaviour->SetEnabled(false);
    inactive->Activate();
    EXPECT_FALSE(behaviour->IsAddedToManager());
    EXPECT_EQ(1, behaviour->m_Adds);
}

TEST_F(BehaviourTest, DestroyingAListedBehaviourTakesItOutOfTheLists)
{
    SetUpDefaultObject();
    LoggingBehaviour* doomed = MakeBehaviour("doomed", 0);
    MakeBehaviour("kept", 0);
    DestroyComponent(doomed);
    EXPECT_EQ(Calls { "kept.Update" }, Pass());
}

TEST_F(BehaviourTest, EnabledFlagIsOneByteAlignedToFour)
{
    SetUpDefaultObject();
    LoggingBehaviour* source = MakeBehaviour("source");
    source->SetEnabled(false);

    dynamic_array<uint8_t> bytes;
    {
        MemoryCacheWriter memory(bytes);
        StreamedBinaryWrite<false> writer;
        writer.Init(0, BuildTargetSelection::NoTarget());
        writer.GetCachedWriter().InitWrite(memory);
        source->VirtualRedirectTransfer(writer);
        ASSERT_TRUE(writer.GetCachedWriter().CompleteWriting());
    }
    // The game-object reference (int32 + int64), then the flag padded to four bytes.
    ASSERT_EQ(16u, bytes.size());
    EXPECT_EQ(0, bytes[12]);

    LoggingBehaviour* target = NewBehaviour("target");
    {
        MemoryCacheReader memory(bytes);
        StreamedBinaryRead<false> reader;
        reader.Init(0, kMemDefault);
        reader.GetCachedReader().InitRead(memory, 0, bytes.size());
        target->VirtualRedirectTransfer(reader);
        EXPECT_EQ(bytes.size(), reader.GetCachedReader().End());
    }
    EXPECT_FALSE(target->GetEnabled());
    DestroySingleObject(target);
}
} // namespace
