// The internal calls of Object, Component, GameObject, Transform and
// MonoBehaviour, called from C#.
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/Managers/TagManager.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/PrimitiveCreation.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>
#include <string>

using Velto::GameObject;
using Velto::Transform;

namespace
{
class GameplayBindingTest : public ScriptComponentTest
{
protected:
    MonoBehaviour* Probe(GameObject& gameObject) { return AddScript(gameObject, TestScriptClass("BindingProbe")); }
    Transform& Under(Transform& parent, const char* name)
    {
        Transform* child = AddTransform(*MakeGameObject(name));
        child->SetParent(&parent);
        return *child;
    }
    static MonoObject* Wrap(Object* object) { return Scripting::ScriptingWrapperFor(object); }
    static MonoString* Text(const char* text) { return MonoStringNew(text); }
};

TEST_F(GameplayBindingTest, ADestroyedObjectsWrapperRaisesWithNoMessageAndPrintsAsNull)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Doomed");
    MonoObject* wrapper = Wrap(gameObject);
    void* arguments[] = { wrapper };
    EXPECT_EQ("Doomed", CallTestScriptForString("CoreBindings", "NameOf", arguments));
    EXPECT_EQ("Doomed (VeltoEngine.GameObject)", CallTestScriptForString("CoreBindings", "TextOf", arguments));
    DestroyObjectHighLevel(gameObject);
    EXPECT_EQ("System.NullReferenceException|", CallTestScriptForString("CoreBindings", "NameOf", arguments));
    EXPECT_EQ("null", CallTestScriptForString("CoreBindings", "TextOf", arguments));
}

TEST_F(GameplayBindingTest, DestroyWithNoDelayStopsTheBehavioursOfTheObjectAndItsChildrenNotGrandchildren)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* root = MakeGameObject("Root");
    Transform& rootTransform = *AddTransform(*root);
    Transform& child = Under(rootTransform, "Child");
    Transform& grandchild = Under(child, "Grandchild");
    MonoBehaviour* onRoot = Probe(*root);
    MonoBehaviour* onChild = Probe(child.GetGameObject());
    MonoBehaviour* onGrandchild = Probe(grandchild.GetGameObject());
    void* arguments[] = { Wrap(root) };
    CallTestScript("CoreBindings", "Destroy", arguments);
    EXPECT_FALSE(onRoot->GetEnabled());
    EXPECT_FALSE(onChild->GetEnabled());
    EXPECT_TRUE(onGrandchild->GetEnabled());
    // The destruction itself waits for the delayed-call manager.
    EXPECT_EQ(root, Object::IDToPointer(root->GetInstanceID()));
}

// Primitives without meshes, colliders or renderers: the game object and its name are what the
// binding hands back.
class BarePrimitiveServices : public PrimitiveServices
{
public:
    Velto::GameObject* CreateGameObject(const char* name, const char* const*, int) override
    {
        return &Velto::CreateGameObject(name, "Transform", nullptr);
    }
    Object* GetBuiltinMesh(const char*) override { return nullptr; }
    void SetSharedMesh(Velto::Component&, Object*) override { }
    void SetCapsuleColliderHeight(Velto::Component&, float) override { }
    void SmartResetObject(Velto::Component&) override { }
    Object* GetDefaultDiffuseMaterial() override { return nullptr; }
    void SetMaterial(Velto::Component&, Object*, int) override { }
};

TEST_F(GameplayBindingTest, PrimitivesAreNamedForTheirKindAndAnUnknownKindGivesNull)
{
    ASSERT_TRUE(MonoStarted());
    BarePrimitiveServices services;
    SetPrimitiveServices(&services);
    const struct
    {
        int kind;
        const char* name;
    } cases[] = { { 0, "Sphere" }, { 3, "Cube" }, { 5, "Quad" }, { 6, "null" }, { -1, "null" } };
    for (const auto& c : cases)
    {
        int kind = c.kind;
        void* arguments[] = { &kind };
        EXPECT_EQ(c.name, CallTestScriptForString("CoreBindings", "Primitive", arguments)) << c.kind;
    }
    SetPrimitiveServices(nullptr);
}

TEST_F(GameplayBindingTest, ALayerOutsideTheRangeIsRefusedWithItsErrorAndTheOldLayerKept)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Layered");
    for (int layer : { 32, -1 })
    {
        ConsoleCapture console;
        void* arguments[] = { Wrap(gameObject), &layer };
        EXPECT_EQ(0, MonoObjectToInt(CallTestScript("CoreBindings", "SetLayer", arguments)));
        EXPECT_TRUE(console.Contains("A game object can only be in one layer. The "
                                     "layer needs to be in the range [0...31]"))
            << layer;
    }
    int layer = 31;
    void* arguments[] = { Wrap(gameObject), &layer };
    EXPECT_EQ(31, MonoObjectToInt(CallTestScript("CoreBindings", "SetLayer", arguments)));
}

TEST_F(GameplayBindingTest, TagsAreSetAndComparedByNameAndAnUnknownNameRaises)
{
    ASSERT_TRUE(MonoStarted());
    TagManager* tags
        = static_cast<TagManager*>(Object::Produce(kClassIDTagManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(nullptr, tags);
    tags->Reset();
    Object* previous = GetManagerPtrFromContext(kTagManager);
    SetManagerPtrInContext(kTagManager, tags);
    GameObject* gameObject = MakeGameObject("Tagged");
    const struct
    {
        const char* method;
        const char* tag;
        const char* result;
    } cases[] = {
        { "SetTag", "Player", "Player" },
        { "CompareTag", "Player", "True" },
        { "CompareTag", "Untagged", "False" },
        { "SetTag", "NoSuchTag", "VeltoEngine.VeltoException|Tag: NoSuchTag is not defined." },
        { "CompareTag", "NoSuchTag", "VeltoEngine.VeltoException|Tag: NoSuchTag is not defined." },
        { "SetTag", nullptr, "System.NullReferenceException|Tag: tag name is null." },
    };
    for (const auto& c : cases)
    {
        void* arguments[] = { Wrap(gameObject), c.tag != nullptr ? Text(c.tag) : nullptr };
        EXPECT_EQ(c.result, CallTestScriptForString("CoreBindings", c.method, arguments)) << c.method << c.tag;
    }
    SetManagerPtrInContext(kTagManager, previous);
    DestroySingleObject(tags);
}

TEST_F(GameplayBindingTest, ChildrenAreReachedByIndexAndPathAndAnIndexPastTheEndRaises)
{
    ASSERT_TRUE(MonoStarted());
    Transform& parent = *AddTransform(*MakeGameObject("Parent"));
    Under(parent, "A");
    Transform& last = Under(parent, "B");
    Under(last, "Deep");
    const struct
    {
        int index;
        const char* result;
    } cases[] = { { 1, "B" }, { 2, "VeltoEngine.VeltoException|Transform child out of bounds" },
        { -1, "VeltoEngine.VeltoException|Transform child out of bounds" } };
    for (const auto& c : cases)
    {
        int index = c.index;
        void* arguments[] = { Wrap(&parent), &index };
        EXPECT_EQ(c.result, CallTestScriptForString("CoreBindings", "ChildName", arguments)) << c.index;
    }
    const struct
    {
        Transform* from;
        const char* path;
        const char* result;
    } paths[] = { { &parent, "B/Deep", "Deep" }, { &parent, "", "Parent" }, { &last, "..", "Parent" },
        { &parent, "..", "null" }, { &parent, "C", "null" } };
    for (const auto& p : paths)
    {
        void* arguments[] = { Wrap(p.from), Text(p.path) };
        EXPECT_EQ(p.result, CallTestScriptForString("CoreBindings", "FindChild", arguments)) << p.path;
    }
}

TEST_F(GameplayBindingTest, ANegativeSiblingIndexMovesAChildLastAndARootNowhere)
{
    ASSERT_TRUE(MonoStarted());
    Transform& parent = *AddTransform(*MakeGameObject("Parent"));
    Transform& first = Under(parent, "A");
    Under(parent, "B");
    Under(parent, "C");
    int index = -1;
    void* arguments[] = { Wrap(&first), &index };
    EXPECT_EQ(2, MonoObjectToInt(CallTestScript("CoreBindings", "MoveSibling", arguments)));
    EXPECT_EQ(&first, &parent.GetChild(2));
    index = 5;
    void* rootArguments[] = { Wrap(&parent), &index };
    EXPECT_EQ(0, MonoObjectToInt(CallTestScript("CoreBindings", "MoveSibling", rootArguments)));
}

TEST_F(GameplayBindingTest, PlacementTravelsByReferenceThroughWorldAndLocalSpace)
{
    ASSERT_TRUE(MonoStarted());
    Transform& parent = *AddTransform(*MakeGameObject("Parent"));
    parent.SetLocalPosition(Vector3f(10.0f, 0.0f, 0.0f));
    Transform& child = Under(parent, "Child");
    float x = 11.0f, y = 2.0f, z = 3.0f;
    void* arguments[] = { Wrap(&child), &x, &y, &z };
    EXPECT_EQ("1,2,3", CallTestScriptForString("CoreBindings", "PlaceUnder", arguments));
    void* same[] = { Wrap(&child) };
    EXPECT_EQ("True", CallTestScriptForString("CoreBindings", "SameWrapperTwice", same));
}

TEST_F(GameplayBindingTest, LookAtTurnsTheForwardAxisToTheTargetAndIgnoresTheOwnPosition)
{
    ASSERT_TRUE(MonoStarted());
    Transform& looker = *AddTransform(*MakeGameObject("Looker"));
    const struct
    {
        Vector3f target;
        const char* rotation;
    } cases[] = {
        { Vector3f(0.0f, 0.0f, 0.0f), "0.000,0.000,0.000,1.000" }, // its own position: unchanged
        { Vector3f(1.0f, 0.0f, 0.0f), "0.000,0.707,0.000,0.707" },
        { Vector3f(0.0f, 5.0f, 0.0f), "-0.707,0.000,0.000,0.707" }, // straight up, parallel to up
    };
    for (const auto& c : cases)
    {
        looker.SetRotationSafe(Quaternionf::identity());
        Vector3f target = c.target;
        void* arguments[] = { Wrap(&looker), &target.x, &target.y, &target.z };
        EXPECT_EQ(c.rotation, CallTestScriptForString("CoreBindings", "LookAtTarget", arguments));
    }
}

TEST_F(GameplayBindingTest, CoroutinesOfAnInactiveObjectAreRefusedAndANullHandleRaises)
{
    ASSERT_TRUE(MonoStarted());
    GameObject* gameObject = MakeGameObject("Sleeper", false);
    MonoBehaviour* behaviour = Probe(*gameObject);
    void* arguments[] = { behaviour->GetInstance() };
    {
        ConsoleCapture console;
        EXPECT_EQ("null", CallTestScriptForString("CoreBindings", "StartRoutineByName", arguments));
        EXPECT_TRUE(console.Contains("Coroutine 'Routine' couldn't be started because the "
                                     "the game object 'Sleeper' is inactive!"));
    }
    EXPECT_EQ("System.NullReferenceException|(null)",
        CallTestScriptForString("CoreBindings", "StopNullCoroutine", arguments));
}
} // namespace
