#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include "Runtime/Objects/SceneGraph/ComponentRequirement.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ComponentTestSupport.h"

#include <gtest/gtest.h>

using namespace Velto;

namespace
{
class AddComponentTest : public GameObjectTest
{
};

typedef std::vector<int> IDs;
} // namespace

TEST_F(AddComponentTest, TextMeshBringsItsRequirementsFirst)
{
    GameObject& gameObject = Make("Label");
    VeltoStr error = "stale";
    Component* added = AddComponent(gameObject, kClassIDTextMesh, nullptr, &error);

    ASSERT_NE(nullptr, added);
    EXPECT_EQ(kClassIDTextMesh, added->GetClassID());
    EXPECT_EQ((IDs { kClassIDTransform, kClassIDMeshRenderer, kClassIDTextMesh }), ClassIDs(gameObject));
    EXPECT_EQ(&gameObject, added->GetGameObjectPtr());
    EXPECT_TRUE(error.empty());

    EXPECT_EQ(nullptr, AddComponent(gameObject, kClassIDMeshFilter, nullptr, &error));
    EXPECT_EQ("Can't add component 'MeshFilter' to Label because it conflicts with the existing 'TextMesh' derived "
              "component!",
        error);
    EXPECT_EQ(3, gameObject.GetComponentCount());
}

TEST_F(AddComponentTest, JointOfThe2DFamily)
{
    GameObject& empty = Make("Empty");
    ASSERT_NE(nullptr, AddComponent(empty, kClassIDHingeJoint2D));
    EXPECT_EQ((IDs { kClassIDTransform, kClassIDRigidbody2D, kClassIDHingeJoint2D }), ClassIDs(empty));

    GameObject& physical = Make("Body");
    ASSERT_NE(nullptr, AddComponent(physical, kClassIDRigidbody));
    VeltoStr error;
    EXPECT_EQ(nullptr, AddComponent(physical, kClassIDHingeJoint2D, nullptr, &error));
    EXPECT_EQ("Can't add component 'HingeJoint2D' to Body because it conflicts with the existing 'Rigidbody' derived "
              "component!",
        error);
}

TEST_F(AddComponentTest, RepeatRules)
{
    GameObject& gameObject = Make("Box");
    ASSERT_NE(nullptr, AddComponent(gameObject, kClassIDRigidbody));
    VeltoStr error;
    EXPECT_EQ(nullptr, AddComponent(gameObject, kClassIDRigidbody, nullptr, &error));
    EXPECT_EQ(
        "Can't add component 'Rigidbody' to Box because such a component is already added to the game object!", error);

    EXPECT_NE(nullptr, AddComponent(gameObject, kClassIDBoxCollider));
    EXPECT_NE(nullptr, AddComponent(gameObject, kClassIDBoxCollider));
    EXPECT_EQ(2, gameObject.CountDerivedComponents(kClassIDBoxCollider));
    EXPECT_EQ(1, gameObject.CountDerivedComponents(kClassIDTransform));
}

TEST_F(AddComponentTest, RefusalsNameTheReason)
{
    struct Case
    {
        int classID;
        const char* message;
    };
    const Case cases[] = {
        { kClassIDCollider,
            "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived "
            "from 'Collider' instead." },
        // The filter's requirement is abstract: the message lists the concrete choices.
        { kClassIDAudioLowPassFilter,
            "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game "
            "object 'Box' first." },
        { kClassIDMaterial, "Can't add component because 'Material' is not derived from Component." },
        { kClassIDGameObject, "Can't add component because 'GameObject' is not derived from Component." },
    };
    for (const Case& c : cases)
    {
        GameObject& gameObject = Make("Box");
        VeltoStr error;
        EXPECT_EQ(nullptr, AddComponent(gameObject, c.classID, nullptr, &error));
        EXPECT_EQ(c.message, error);
        EXPECT_EQ(0, gameObject.GetComponentCount()) << c.message;
        // Without an error string the refusal is silent and still a refusal.
        EXPECT_EQ(nullptr, AddComponent(gameObject, c.classID));
    }
}

TEST_F(AddComponentTest, ObjectBeingDestroyedTakesNothing)
{
    GameObject& gameObject = Make("Doomed");
    gameObject.WillDestroyGameObject();
    VeltoStr error;
    EXPECT_EQ(nullptr, AddComponent(gameObject, kClassIDBoxCollider, nullptr, &error));
    EXPECT_EQ("Can't add component to object that is being destroyed.", error);
    EXPECT_EQ(0, gameObject.GetComponentCount());
}

TEST_F(AddComponentTest, ByName)
{
    struct Case
    {
        const char* name;
        int expectedClassID;
        const char* message;
    };
    const Case cases[] = {
        { "Rigidbody", kClassIDRigidbody, "" },
        { "VeltoEngine.Rigidbody", kClassIDRigidbody, "" },
        { "NoSuchClass", -1, "Can't add component because class 'NoSuchClass' doesn't exist!" },
        { "Material", -1, "Can't add component because 'Material' is not derived from Component." },
    };
    for (const Case& c : cases)
    {
        GameObject& gameObject = Make("Named");
        VeltoStr error;
        Component* added = AddComponent(gameObject, c.name, &error);
        EXPECT_EQ(c.message, error) << c.name;
        EXPECT_EQ(c.expectedClassID, added != nullptr ? added->GetClassID() : -1) << c.name;
    }
}

TEST_F(AddComponentTest, AwakeModeFollowsTheActiveState)
{
    GameObject& active = Make("Active");
    TestComponent* onActive = static_cast<TestComponent*>(AddComponent(active, kClassIDMeshFilter));
    ASSERT_NE(nullptr, onActive);
    EXPECT_EQ((IDs { kActivateAwakeFromLoad, kInstantiateOrCreateFromCodeAwakeFromLoad }), onActive->m_AwakeModes);

    GameObject& inactive = Make("Inactive");
    inactive.SetSelfActive(false);
    TestComponent* onInactive = static_cast<TestComponent*>(AddComponent(inactive, kClassIDMeshFilter));
    ASSERT_NE(nullptr, onInactive);
    EXPECT_EQ((IDs { kDefaultAwakeFromLoad, kInstantiateOrCreateFromCodeAwakeFromLoad }), onInactive->m_AwakeModes);
}

TEST_F(AddComponentTest, UncheckedAddStillKeepsOneTransform)
{
    GameObject& gameObject = Make("Unchecked");
    ASSERT_NE(nullptr, AddComponentUnchecked(gameObject, kClassIDTransform, nullptr, nullptr));
    VeltoStr error;
    EXPECT_EQ(nullptr, AddComponentUnchecked(gameObject, kClassIDTransform, nullptr, &error));
    EXPECT_EQ("Can't add a Transform component because one is already added.", error);
    // Conflicts are not checked here.
    EXPECT_NE(nullptr, AddComponentUnchecked(gameObject, kClassIDRigidbody, nullptr, nullptr));
    EXPECT_NE(nullptr, AddComponentUnchecked(gameObject, kClassIDRigidbody2D, nullptr, nullptr));
    EXPECT_EQ(3, gameObject.GetComponentCount());
}

TEST_F(AddComponentTest, CreateLogsEachFailedNameAndCarriesOn)
{
    ConsoleCapture console;
    GameObject& gameObject = CreateGameObject("Made", "MeshRenderer", "NoSuchClass", "BoxCollider", nullptr);
    m_Created.push_back(gameObject.GetInstanceID());

    EXPECT_TRUE(gameObject.IsActive());
    EXPECT_STREQ("Made", gameObject.GetName());
    EXPECT_EQ((IDs { kClassIDTransform, kClassIDMeshRenderer, kClassIDBoxCollider }), ClassIDs(gameObject));
    EXPECT_NE(std::string::npos, console.Get().find("Can't add component because class 'NoSuchClass' doesn't exist!"));
}

TEST_F(AddComponentTest, CreateInactiveWithHideFlags)
{
    GameObject& gameObject = CreateGameObjectWithHideFlags("Hidden", false, 1, "MeshFilter", nullptr);
    m_Created.push_back(gameObject.GetInstanceID());
    EXPECT_FALSE(gameObject.IsActive());
    ASSERT_EQ(2, gameObject.GetComponentCount());
    EXPECT_EQ(1, gameObject.GetComponentPtrAtIndex(1)->GetHideFlags());
    EXPECT_EQ(
        kDefaultAwakeFromLoad, static_cast<TestComponent*>(gameObject.GetComponentPtrAtIndex(1))->m_AwakeModes[0]);
}

TEST_F(AddComponentTest, WillAddComponentChangeTransform)
{
    GameObject& gameObject = Make("Asking");
    EXPECT_TRUE(WillAddComponentChangeTransform(gameObject, kClassIDMeshRenderer, nullptr));
    AddComponent(gameObject, kClassIDMeshRenderer);
    EXPECT_FALSE(WillAddComponentChangeTransform(gameObject, kClassIDMeshFilter, nullptr));
    EXPECT_TRUE(WillAddComponentChangeTransform(gameObject, kClassIDCanvas, nullptr));
    EXPECT_EQ(2, gameObject.GetComponentCount()); // asking adds nothing
}

// ---- script behaviours ----

namespace
{
class AddScriptTest : public GameObjectTest
{
protected:
    FakeScriptBehaviourBridge m_Scripts;
};
} // namespace

TEST_F(AddScriptTest, RequiredNativeComponentsComeFirst)
{
    FakeScriptClass& mover = m_Scripts.Script("Mover");
    mover.required = { &m_Scripts.Native(kClassIDRigidbody), nullptr };
    GameObject& gameObject = Make("Player");

    Component* behaviour = AddComponent(gameObject, "Mover");
    ASSERT_NE(nullptr, behaviour);
    EXPECT_EQ((IDs { kClassIDTransform, kClassIDRigidbody, kClassIDMonoBehaviour }), ClassIDs(gameObject));
    EXPECT_EQ(FakeScriptBehaviourBridge::Ptr(mover), m_Scripts.GetBehaviourClass(*behaviour));
    EXPECT_EQ("Mover (Script)", GetComponentOrScriptName(*behaviour));

    // Satisfied now: a second one adds only itself.
    ASSERT_NE(nullptr, AddComponent(gameObject, kClassIDMonoBehaviour, FakeScriptBehaviourBridge::Ptr(mover)));
    EXPECT_EQ(4, gameObject.GetComponentCount());
}

TEST_F(AddScriptTest, ConflictAmongItsOwnRequirements)
{
    FakeScriptClass& both = m_Scripts.Script("Both");
    both.required = { &m_Scripts.Native(kClassIDSpriteRenderer), &m_Scripts.Native(kClassIDMeshFilter) };
    GameObject& gameObject = Make("Quad");
    VeltoStr error;
    EXPECT_EQ(nullptr, AddComponent(gameObject, kClassIDMonoBehaviour, FakeScriptBehaviourBridge::Ptr(both), &error));
    EXPECT_EQ(
        "Can't add component 'MeshFilter' to Quad because it conflicts with the 'SpriteRenderer' derived component!",
        error);
    EXPECT_EQ(0, gameObject.GetComponentCount());
}

TEST_F(AddScriptTest, UnusableScriptsAreRefused)
{
    struct Case
    {
        int scriptType;
        bool editor;
        const char* message;
    };
    const Case cases[] = {
        { -3, true,
            "Can't add script behaviour Broken. The scripts file name does not match the name of the class defined in "
            "the script!" },
        { -1, true,
            "Can't add script behaviour Broken because it is an editor script. To attach a script it needs to be "
            "outside the 'Editor' folder." },
        { -1, false,
            "Script Broken has not finished compilation yet. Please wait until compilation of the script has finished "
            "and try again." },
        { -4, false, "Can't add script behaviour Broken. The script class can't be abstract!" },
        { -5, false, "Can't add script behaviour Broken. The script can't be an interface!" },
        { -6, false, "Can't add script behaviour Broken. Generic MonoBehaviours are not supported!" },
        { 7, false, "Can't add script behaviour Broken. The script needs to derive from MonoBehaviour!" },
    };
    FakeScriptClass& broken = m_Scripts.Script("Broken");
    for (const Case& c : cases)
    {
        broken.script.scriptType = c.scriptType;
        broken.script.isEditorScript = c.editor;
        GameObject& gameObject = Make("Holder");
        VeltoStr error;
        EXPECT_EQ(nullptr, AddComponent(gameObject, "Broken", &error));
        EXPECT_EQ(c.message, error);
        EXPECT_EQ(0, gameObject.GetComponentCount());
    }
}

TEST_F(AddScriptTest, OncePerGameObjectFamily)
{
    FakeScriptClass& controller = m_Scripts.Script("Controller");
    controller.onlyOncePerGameObject = true;
    FakeScriptClass& walker = m_Scripts.Script("Walker", &controller);
    FakeScriptClass& flyer = m_Scripts.Script("Flyer", &controller);

    GameObject& plain = Make("Plain");
    ASSERT_NE(nullptr, AddComponent(plain, "Controller"));
    VeltoStr error;
    EXPECT_EQ(nullptr, AddComponent(plain, kClassIDMonoBehaviour, FakeScriptBehaviourBridge::Ptr(walker), &error));
    EXPECT_EQ("Can't add 'Walker' to Plain because a 'Controller' is already added to the game object!", error);

    GameObject& derived = Make("Derived");
    ASSERT_NE(nullptr, AddComponent(derived, "Walker"));
    EXPECT_EQ(nullptr, AddComponent(derived, kClassIDMonoBehaviour, FakeScriptBehaviourBridge::Ptr(flyer), &error));
    EXPECT_EQ("Can't add 'Flyer' to Derived because a 'Walker' is already added to the game object!\nA GameObject can "
              "only contain one 'Controller' component.",
        error);
}
