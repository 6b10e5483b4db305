// The internal calls of Physics, the colliders, Rigidbody and PhysicMaterial, called from C#.
#include "Modules/Physics/BoxCollider.h"
#include "Modules/Physics/CharacterController.h"
#include "Modules/Physics/Cloth.h"
#include "Modules/Physics/ContactConversion.h"
#include "Modules/Physics/PhysicMaterial.h"
#include "Modules/Physics/PhysicsManager.h"
#include "Modules/Physics/RaycastHitConversion.h"
#include "Modules/Physics/Rigidbody.h"
#include "Modules/Physics/SphereCollider.h"
#include "Modules/Physics/WheelHitConversion.h"
#include "Platform/PhysicsKit/PxFoundation.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Managers/ManagerContextSlots.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/BindingTestSupport.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
// The native function bound to a managed internal call of the engine assembly.
const void* BoundFunction(const char* className, const char* methodName)
{
    MonoClass* klass = mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", className);
    MonoMethod* method = klass != nullptr ? mono_class_get_method_from_name(klass, methodName, -1) : nullptr;
    return method != nullptr ? mono_lookup_internal_call(method) : nullptr;
}

// A simulating kit and a physics manager, with unit boxes along the Z axis.
class PhysicsBindingTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        m_StartedKit = physx::PxGetFoundation() == nullptr;
        if (m_StartedKit)
            PhysicsManager::InitializeClass();
        m_PreviousManager = GetManagerPtrFromContext(kPhysicsManager);
        m_Manager = VELTO_NEW(PhysicsManager, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(m_Manager);
        m_Manager->Reset();
        SetManagerPtrInContext(kPhysicsManager, m_Manager);
        m_Manager->AwakeFromLoad(kDefaultAwakeFromLoad);
    }
    void TearDown() override
    {
        DestroyComponentsMadeInPlace(m_Components);
        SetManagerPtrInContext(kPhysicsManager, m_PreviousManager);
        DestroySingleObject(m_Manager);
        if (m_StartedKit)
            PhysicsManager::CleanupClass();
        ScriptComponentTest::TearDown();
    }

    template<class T>
    T& Attach(Velto::GameObject& gameObject)
    {
        T* component = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(component);
        m_Components.push_back(component);
        gameObject.AddComponentInternal(component);
        return *component;
    }
    BoxCollider& BoxAt(const char* name, float z)
    {
        Velto::GameObject* gameObject = MakeGameObject(name);
        AddTransform(*gameObject)->SetPosition(Vector3f(0.0f, 0.0f, z));
        BoxCollider& box = Attach<BoxCollider>(*gameObject);
        box.Create(nullptr);
        return box;
    }
    static MonoObject* Wrap(Object* object) { return Scripting::ScriptingWrapperFor(object); }

    bool m_StartedKit = false;
    Object* m_PreviousManager = nullptr;
    PhysicsManager* m_Manager = nullptr;
    std::vector<Velto::Component*> m_Components;
};
} // namespace

TEST_F(PhysicsBindingTest, AZeroDirectionAnswersNothingAndALongerOneTheSameAsAUnitOne)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_NE(nullptr, BoundFunction("Physics", "INTERNAL_CALL_RaycastAll"));
    BoxAt("near", 5.0f);
    BoxAt("far", 9.0f);
    EXPECT_EQ("False,True,False,0,0,False", CallTestScriptForString("PhysicsBindings", "ZeroDirection"));
    float unit = 1.0f, twice = 2.0f;
    void* unitArguments[] = { &unit };
    void* twiceArguments[] = { &twice };
    // All-hit forms list hits in the kit's order, not by distance.
    const std::string alongUnit = CallTestScriptForString("PhysicsBindings", "AlongZ", unitArguments);
    EXPECT_EQ(0u, alongUnit.find("4.5@near,1@")) << alongUnit;
    EXPECT_NE(std::string::npos, alongUnit.find(",2|")) << alongUnit;
    EXPECT_NE(std::string::npos, alongUnit.find("|4.4@near")) << alongUnit;
    EXPECT_NE(std::string::npos, alongUnit.find("|8.4@far")) << alongUnit;
    EXPECT_EQ(alongUnit, CallTestScriptForString("PhysicsBindings", "AlongZ", twiceArguments));
}

TEST_F(PhysicsBindingTest, AColliderRayNamesTheColliderItWasAskedOfAndBodiesKeepTheirDepenetrationSpeed)
{
    ASSERT_TRUE(MonoStarted());
    BoxCollider& box = BoxAt("box", 5.0f);
    BoxAt("nearer", 2.0f);
    void* arguments[] = { Wrap(&box) };
    EXPECT_EQ("True,True,4.5,False,True", CallTestScriptForString("PhysicsBindings", "ColliderRaycast", arguments))
        << "only this collider's shape is tested";

    Velto::GameObject* gameObject = MakeGameObject("body");
    AddTransform(*gameObject);
    Rigidbody& body = Attach<Rigidbody>(*gameObject);
    void* bodyArguments[] = { Wrap(&body) };
    EXPECT_EQ("3.5", CallTestScriptForString("PhysicsBindings", "Depenetration", bodyArguments));
    EXPECT_EQ(3.5f, body.GetActor()->getMaxDepenetrationVelocity());
}

// A capsule (radius 0.3, its axis along y) at the origin walked 1 along z into a ball of radius 0.5
// centred at (0, 0.3, 1): the kit's sweep meets the ball at (0, 0.3, 0.5), with the normal against
// the motion, wherever along its axis the capsule stands. That one hit (in the air there is no
// ground to touch) reaches the script with the ball, its body, the point, normal and motion.
TEST_F(PhysicsBindingTest, AControllersScriptReceivesEachHitWithWhatTheKitReported)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* recorder = TestScriptClassIn("TestScripts", "ControllerHitRecorder");
    ASSERT_NE(nullptr, recorder);
    Velto::GameObject* ball = MakeGameObject("Ball");
    AddTransform(*ball)->SetPosition(Vector3f(0.0f, 0.3f, 1.0f));
    Rigidbody& body = Attach<Rigidbody>(*ball);
    body.SetIsKinematic(true);
    Attach<SphereCollider>(*ball).Create(nullptr);
    Velto::GameObject* walker = MakeGameObject("Walker");
    AddTransform(*walker);
    CharacterController& controller = Attach<CharacterController>(*walker);
    controller.AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_NE(nullptr, controller.GetController());
    ASSERT_NE(nullptr, AddScript(*walker, recorder));
    Recorded();

    float x = 0.0f, y = 0.0f, z = 1.0f;
    void* arguments[] = { Wrap(&controller), &x, &y, &z };
    EXPECT_EQ("1", CallTestScriptForString("ControllerMoves", "Move", arguments)) << "the sides were touched";
    EXPECT_EQ("collider Ball SphereCollider,"
              "point 0.0000 0.3000 0.5000,"
              "normal 0.0000 0.0000 -1.0000,"
              "direction 0.0000 0.0000 1.0000,"
              "length 1.0000,"
              "controller True,"
              "touched Ball True Ball",
        Recorded());
}

TEST_F(PhysicsBindingTest, JointForceAndControllerCallsResolve)
{
    ASSERT_TRUE(MonoStarted());
    const struct
    {
        const char* className;
        const char* method;
    } calls[] = { { "Joint", "get_connectedBody" }, { "Joint", "INTERNAL_set_anchor" },
        { "HingeJoint", "INTERNAL_get_limits" }, { "HingeJoint", "get_angle" }, { "SpringJoint", "set_tolerance" },
        { "CharacterJoint", "INTERNAL_set_swing1Limit" }, { "ConfigurableJoint", "INTERNAL_get_slerpDrive" },
        { "ConfigurableJoint", "set_angularZMotion" }, { "ConstantForce", "INTERNAL_set_relativeTorque" },
        { "CharacterController", "INTERNAL_CALL_SimpleMove" }, { "CharacterController", "get_isGrounded" },
        { "Collider", "INTERNAL_CALL_Internal_Raycast" }, { "Rigidbody", "set_maxDepenetrationVelocity" } };
    for (const auto& call : calls)
        EXPECT_NE(nullptr, BoundFunction(call.className, call.method)) << call.className << "::" << call.method;
}

TEST_F(PhysicsBindingTest, EveryInternalCallOfThePhysicsClassesIsBoundAndEachClassHasItsCount)
{
    ASSERT_TRUE(MonoStarted());
    const struct
    {
        const char* className;
        int calls;
    } classes[] = { { "Physics", 42 }, { "ContactPoint", 1 }, { "Rigidbody", 68 }, { "Joint", 18 },
        { "HingeJoint", 14 }, { "SpringJoint", 10 }, { "CharacterJoint", 20 }, { "ConfigurableJoint", 62 },
        { "ConstantForce", 8 }, { "Collider", 14 }, { "BoxCollider", 4 }, { "SphereCollider", 4 },
        { "MeshCollider", 4 }, { "CapsuleCollider", 8 }, { "WheelCollider", 30 }, { "RaycastHit", 1 },
        { "PhysicMaterial", 15 }, { "CharacterController", 19 }, { "Cloth", 42 } };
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
    EXPECT_EQ(384, total);
}

TEST_F(PhysicsBindingTest, EveryWheelCallResolvesAndTheManagedWheelHitIsTheNativeRecord)
{
    ASSERT_TRUE(MonoStarted());
    const char* methods[] = { "INTERNAL_get_center", "INTERNAL_set_center", "get_radius", "set_radius",
        "get_suspensionDistance", "set_suspensionDistance", "INTERNAL_get_suspensionSpring",
        "INTERNAL_set_suspensionSpring", "get_forceAppPointDistance", "set_forceAppPointDistance", "get_mass",
        "set_mass", "get_wheelDampingRate", "set_wheelDampingRate", "INTERNAL_get_forwardFriction",
        "INTERNAL_set_forwardFriction", "INTERNAL_get_sidewaysFriction", "INTERNAL_set_sidewaysFriction",
        "get_motorTorque", "set_motorTorque", "get_brakeTorque", "set_brakeTorque", "get_steerAngle", "set_steerAngle",
        "get_isGrounded", "ConfigureVehicleSubsteps", "get_sprungMass", "GetGroundHit", "GetWorldPose", "get_rpm" };
    for (const char* method : methods)
        EXPECT_NE(nullptr, BoundFunction("WheelCollider", method)) << "WheelCollider::" << method;

    MonoClass* hitClass = mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", "WheelHit");
    ASSERT_NE(nullptr, hitClass);
    EXPECT_EQ(static_cast<int>(sizeof(ScriptingWheelHit)), scripting_class_array_element_size(hitClass));
    MonoClassField* collider = mono_class_get_field_from_name(hitClass, "m_Collider");
    ASSERT_NE(nullptr, collider);
    EXPECT_EQ(static_cast<int>(offsetof(ScriptingWheelHit, collider) + sizeof(MonoObject)),
        static_cast<int>(mono_field_get_offset(collider)));
}

TEST_F(PhysicsBindingTest, CallersArraysAreFilledUpToTheirLengthWithWrappersAndTheRestKept)
{
    ASSERT_TRUE(MonoStarted());
    for (int i = 0; i < 5; ++i)
        BoxAt("box", 3.0f + 2.0f * i);
    const struct
    {
        int capacity;
        int written;
    } cases[] = { { 0, 0 }, { 2, 2 }, { 5, 5 }, { 8, 5 } };
    for (const auto& c : cases)
    {
        int capacity = c.capacity;
        void* arguments[] = { &capacity };
        MonoObject* boxed = CallTestScript("PhysicsBindings", "NonAllocCount", arguments);
        ASSERT_NE(nullptr, boxed);
        EXPECT_EQ(c.written, *static_cast<int*>(mono_object_unbox(boxed))) << c.capacity;
    }
    EXPECT_EQ("3,2,2,True", CallTestScriptForString("PhysicsBindings", "NonAllocKeepsTheRest"));
    EXPECT_EQ("1,0,1@box", CallTestScriptForString("PhysicsBindings", "Overlaps"));
}

TEST_F(PhysicsBindingTest, TheManagedHitIsTheNativeRecordWithItsColliderAtOffsetForty)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* hitClass = GetManagedRaycastHitClass();
    ASSERT_NE(nullptr, hitClass);
    EXPECT_EQ(static_cast<int>(sizeof(RaycastHit)), scripting_class_array_element_size(hitClass));
    MonoClassField* collider = mono_class_get_field_from_name(hitClass, "m_Collider");
    ASSERT_NE(nullptr, collider);
    EXPECT_EQ(40 + static_cast<int>(sizeof(MonoObject)), static_cast<int>(mono_field_get_offset(collider)));
}

TEST_F(PhysicsBindingTest, QueriesHitTriggersStoresAnyNonZeroByteAsTrue)
{
    ASSERT_TRUE(MonoStarted());
    typedef void (*SetFlag)(uint8_t);
    typedef uint8_t (*GetFlag)();
    SetFlag set = reinterpret_cast<SetFlag>(BoundFunction("Physics", "set_queriesHitTriggers"));
    GetFlag get = reinterpret_cast<GetFlag>(BoundFunction("Physics", "get_queriesHitTriggers"));
    ASSERT_NE(nullptr, set);
    ASSERT_NE(nullptr, get);
    set(0);
    EXPECT_EQ(0, get());
    set(2);
    EXPECT_EQ(1, get());
    EXPECT_TRUE(m_Manager->GetQueriesHitTriggers());
}

TEST_F(PhysicsBindingTest, ASweepOfADestroyedBodyRaisesOnlyWhenThereIsADirection)
{
    ASSERT_TRUE(MonoStarted());
    Velto::GameObject* gameObject = MakeGameObject("body");
    AddTransform(*gameObject);
    Rigidbody& body = Attach<Rigidbody>(*gameObject);
    BoxCollider& own = Attach<BoxCollider>(*gameObject);
    own.Create(nullptr);
    BoxAt("wall", 5.0f);
    MonoObject* wrapper = Wrap(&body);
    float x = 0.0f, y = 0.0f, z = 5.0f;
    void* arguments[] = { wrapper, &x, &y, &z };
    EXPECT_EQ("True,1|4@wall", CallTestScriptForString("PhysicsBindings", "Sweep", arguments))
        << "the body's own box is never hit";

    m_Components.erase(std::find(m_Components.begin(), m_Components.end(), &body));
    Velto::DestroyObjectHighLevel(&body);
    z = 0.0f;
    EXPECT_EQ("False,0", CallTestScriptForString("PhysicsBindings", "Sweep", arguments));
    y = 1.0f;
    EXPECT_EQ("System.NullReferenceException", CallTestScriptForString("PhysicsBindings", "Sweep", arguments));
}

TEST_F(PhysicsBindingTest, AColliderMaterialIsInstancedOnceAndScriptMaterialsGetRunTimeIds)
{
    ASSERT_TRUE(MonoStarted());
    BoxCollider& box = BoxAt("box", 5.0f);
    void* arguments[] = { Wrap(&box) };
    EXPECT_EQ("Default (Instance),True,True", CallTestScriptForString("PhysicsBindings", "Materials", arguments));
    PhysicMaterial* instance = dynamic_pptr_cast<PhysicMaterial>(box.GetMaterial());
    ASSERT_NE(nullptr, instance);

    void* nameArguments[] = { MonoStringNew("Ice") };
    EXPECT_EQ("True,Ice,0.6,0,Minimum", CallTestScriptForString("PhysicsBindings", "ScriptMaterial", nameArguments));

    // Contact records name colliders by id; only a collider's id gives one back.
    typedef MonoObject* (*FromId)(int);
    FromId fromId = reinterpret_cast<FromId>(BoundFunction("ContactPoint", "ColliderFromInstanceId"));
    ASSERT_NE(nullptr, fromId);
    EXPECT_EQ(Wrap(&box), fromId(box.GetInstanceID()));
    EXPECT_EQ(nullptr, fromId(box.GetGameObject().GetInstanceID()));
    EXPECT_EQ(nullptr, fromId(0));
    Velto::DestroyObjectHighLevel(instance);
}

// A cloth over a 2 x 2 sheet on a skinned renderer, and its calls made from a script.
TEST_F(PhysicsBindingTest, ClothCallsCrossWithTheirOwnConversionsAndRefuseWrongArrays)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* pairClass
        = mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", "ClothSphereColliderPair");
    ASSERT_NE(nullptr, pairClass);
    EXPECT_EQ(static_cast<int>(2 * sizeof(void*)), scripting_class_array_element_size(pairClass));

    Mesh& sheet = *VELTO_NEW(Mesh, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(&sheet);
    const Vector3f points[] = { Vector3f(0, 0, 0), Vector3f(1, 0, 0), Vector3f(0, 0, 1), Vector3f(1, 0, 1) };
    sheet.SetVertices(points, 4);
    const uint16_t indices[] = { 0, 2, 1, 1, 2, 3 };
    dynamic_array<uint8_t>& indexBytes = sheet.GetGeometry().indexBuffer;
    indexBytes.resize_initialized(sizeof(indices), 0);
    std::memcpy(indexBytes.data(), indices, sizeof(indices));
    SubMesh triangles;
    triangles.topology = 0;
    triangles.firstByte = 0;
    triangles.indexCount = 6;
    triangles.vertexCount = 4;
    sheet.GetGeometry().subMeshes.push_back(triangles);
    Velto::GameObject* gameObject = MakeGameObject("cloth");
    AddTransform(*gameObject);
    SkinnedMeshRenderer& renderer = Attach<SkinnedMeshRenderer>(*gameObject);
    renderer.SetMesh(&sheet);
    Velto::Cloth& cloth = Attach<Velto::Cloth>(*gameObject);
    cloth.Create();
    ASSERT_NE(nullptr, cloth.GetPxCloth());
    void* arguments[] = { Wrap(&cloth) };
    EXPECT_EQ("1,0,1,True,False", CallTestScriptForString("ClothBindings", "Switches", arguments));
    EXPECT_EQ(1u, cloth.GetSolverFrequency());

    ConsoleCapture console;
    EXPECT_EQ("4,3.402823E+38,1", CallTestScriptForString("ClothBindings", "Coefficients", arguments));
    EXPECT_EQ(1, console.Count("Number of coefficients must match number of vertices!"));

    Velto::GameObject* sphereObject = MakeGameObject("sphere");
    AddTransform(*sphereObject);
    SphereCollider& sphere = Attach<SphereCollider>(*sphereObject);
    void* colliderArguments[] = { Wrap(&cloth), Wrap(&sphere) };
    EXPECT_EQ("1,True,True,0,System.NullReferenceException:capsuleColliders array is null",
        CallTestScriptForString("ClothBindings", "Colliders", colliderArguments));
    ASSERT_EQ(1u, cloth.GetSphereColliders().size());
    EXPECT_EQ(sphere.GetInstanceID(), cloth.GetSphereColliders()[0].first.GetInstanceID());
    EXPECT_EQ(0, cloth.GetSphereColliders()[0].second.GetInstanceID());

    // Before any read-back the particles are the welded sheet; each read is a new array.
    EXPECT_EQ("4,True,4", CallTestScriptForString("ClothBindings", "Vertices", arguments));
    cloth.Cleanup();
    renderer.SetMesh(nullptr);
    DestroySingleObject(&sheet);
    PhysicsManager::ReleaseClothingScene();
}

TEST_F(PhysicsBindingTest, RayAndSphereAndLineQueriesHitWhatTheirShapeReaches)
{
    ASSERT_TRUE(MonoStarted());
    BoxAt("near", 5.0f);
    BoxAt("far", 9.0f);
    EXPECT_EQ("pass", CallTestScriptForString("PhysicsQueryChecks", "Run"));
}
