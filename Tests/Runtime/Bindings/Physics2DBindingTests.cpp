// The 2D physics script interface as the managed runtime sees it: the Physics2D calls resolve,
// and the managed hit record has the engine record's layout on this word size.
#include "Physics2DBindings.gen.h"

#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/EdgeCollider2D.h"
#include "Modules/Physics2D/HingeJoint2D.h"
#include "Modules/Physics2D/Physics2DScriptingClasses.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Modules/Physics2D/PolygonCollider2D.h"
#include "Modules/Physics2D/RaycastHit2D.h"
#include "Modules/Physics2D/Rigidbody2D.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Bindings/InternalCallCount.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"

#include <gtest/gtest.h>

#include <cstddef>

namespace
{
MonoClass* EngineClass(const char* name)
{
    return mono_class_from_name(TestMonoManager().GetImage(0), "VeltoEngine", name);
}
} // namespace

TEST(Physics2DBindings, PhysicsCallsResolveByTheirManagedNames)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* physics2D = EngineClass("Physics2D");
    ASSERT_NE(nullptr, physics2D);
    const char* methods[] = { "get_velocityIterations", "set_velocityIterations", "INTERNAL_get_gravity",
        "INTERNAL_CALL_RaycastNonAlloc", "INTERNAL_CALL_OverlapAreaNonAlloc", "IsTouchingLayers" };
    for (const char* name : methods)
    {
        MonoMethod* method = mono_class_get_method_from_name(physics2D, name, -1);
        ASSERT_NE(nullptr, method) << name;
        EXPECT_NE(nullptr, mono_lookup_internal_call(method)) << name;
    }
    const InternalCallCount count = CountInternalCalls(physics2D);
    EXPECT_EQ(64, count.declared);
    EXPECT_TRUE(count.unbound.empty()) << JoinNames(count.unbound);
}

TEST(Physics2DBindings, EveryComponentCallResolves)
{
    ASSERT_TRUE(MonoStarted());
    const struct
    {
        const char* name;
        int calls;
    } classes[] = { { "Rigidbody2D", 57 }, { "Collider2D", 17 }, { "CircleCollider2D", 2 }, { "BoxCollider2D", 2 },
        { "EdgeCollider2D", 5 }, { "PolygonCollider2D", 8 }, { "PhysicsMaterial2D", 5 }, { "Joint2D", 10 },
        { "AnchoredJoint2D", 6 }, { "SpringJoint2D", 8 }, { "DistanceJoint2D", 6 }, { "FrictionJoint2D", 4 },
        { "HingeJoint2D", 13 }, { "RelativeJoint2D", 13 }, { "SliderJoint2D", 17 }, { "TargetJoint2D", 12 },
        { "FixedJoint2D", 5 }, { "WheelJoint2D", 9 }, { "ConstantForce2D", 6 }, { "Effector2D", 7 },
        { "AreaEffector2D", 14 }, { "BuoyancyEffector2D", 14 }, { "PointEffector2D", 16 }, { "PlatformEffector2D", 12 },
        { "SurfaceEffector2D", 12 } };
    int total = CountInternalCalls(EngineClass("Physics2D")).declared;
    for (const auto& entry : classes)
    {
        MonoClass* klass = EngineClass(entry.name);
        ASSERT_NE(nullptr, klass) << entry.name;
        const InternalCallCount count = CountInternalCalls(klass);
        EXPECT_EQ(entry.calls, count.declared) << entry.name;
        EXPECT_TRUE(count.unbound.empty()) << entry.name << ": " << JoinNames(count.unbound);
        total += count.declared;
    }
    EXPECT_EQ(344, total);
}

namespace
{
// A component without a game object, with its managed wrapper; destroyed at the end.
template<class T>
struct WrappedComponent2D
{
    WrappedComponent2D()
        : component(VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault))
    {
        Object::AllocateAndAssignInstanceID(component);
        component->Reset();
        wrapper = Scripting::ScriptingWrapperFor(component);
    }
    ~WrappedComponent2D()
    {
        component->MainThreadCleanup();
        Object::EraseObjectFromMap(component->GetInstanceID());
        VELTO_DELETE(component, kMemBaseObject);
    }
    T* component;
    MonoObject* wrapper;
};
} // namespace

TEST(Physics2DBindings, ScriptEditsOfCollidersAreCheckedFirst)
{
    ASSERT_TRUE(MonoStarted());
    ConsoleCapture console;
    WrappedComponent2D<EdgeCollider2D> edge;
    ASSERT_NE(nullptr, edge.wrapper);
    void* edgeArguments[] = { edge.wrapper };
    EXPECT_EQ("2,1", CallTestScriptForString("Physics2DBindings", "EdgeTakesNoSinglePoint", edgeArguments));
    EXPECT_TRUE(console.Contains("Invalid points assigned to 2D edge collider."));

    WrappedComponent2D<PolygonCollider2D> polygon;
    ASSERT_NE(nullptr, polygon.wrapper);
    void* polygonArguments[] = { polygon.wrapper };
    EXPECT_EQ("Path -1 does not exist; negative path index is invalid.|Path 0 does not exist.",
        CallTestScriptForString("Physics2DBindings", "PathsOutOfRange", polygonArguments));
    EXPECT_EQ("0,6", CallTestScriptForString("Physics2DBindings", "PrimitiveNeedsThreeSides", polygonArguments));
    EXPECT_TRUE(console.Contains("Cannot create a 2D polygon primitive collider with less than two sides."));
}

TEST(Physics2DBindings, ReactionForceWithoutTimeStepWritesZero)
{
    ASSERT_TRUE(MonoStarted());
    WrappedComponent2D<HingeJoint2D> hinge;
    ASSERT_NE(nullptr, hinge.wrapper);
    void* arguments[] = { hinge.wrapper };
    EXPECT_EQ("0,0", CallTestScriptForString("Physics2DBindings", "ReactionForceWithoutTimeStep", arguments));
}

TEST(Physics2DBindings, FreezeRotationAndFixedAngleAreOneFlag)
{
    ASSERT_TRUE(MonoStarted());
    WrappedComponent2D<Rigidbody2D> body;
    ASSERT_NE(nullptr, body.wrapper);
    void* arguments[] = { body.wrapper };
    EXPECT_EQ("True,4", CallTestScriptForString("Physics2DBindings", "FreezeRotationIsFixedAngle", arguments));
}

// A collider's material and a joint's connected body come from data, which may name an object of
// another class: scripts get no object then, never a wrapper that managed code would take for a
// material or a body.
TEST(Physics2DBindings, ReferenceGettersAnswerOnlyAnObjectOfTheirClass)
{
    ASSERT_TRUE(MonoStarted());
    WrappedComponent2D<BoxCollider2D> box;
    WrappedComponent2D<HingeJoint2D> hinge;
    WrappedComponent2D<Rigidbody2D> body;
    WrappedComponent2D<PhysicsMaterial2D> material;
    ASSERT_NE(nullptr, box.wrapper);
    ASSERT_NE(nullptr, hinge.wrapper);
    const ReadOnlyScriptingObjectOfType<Collider2D> collider(box.wrapper);
    const ReadOnlyScriptingObjectOfType<Joint2D> joint(hinge.wrapper);

    box.component->SetMaterial(PPtr<PhysicsMaterial2D>(material.component->GetInstanceID()));
    EXPECT_EQ(material.wrapper, Collider2D_Get_Custom_PropSharedMaterial(collider));
    hinge.component->SetConnectedBody(PPtr<Rigidbody2D>(body.component->GetInstanceID()));
    EXPECT_EQ(body.wrapper, Joint2D_Get_Custom_PropConnectedBody(joint));

    ConsoleCapture console;
    box.component->SetMaterial(PPtr<PhysicsMaterial2D>(body.component->GetInstanceID()));
    EXPECT_EQ(nullptr, Collider2D_Get_Custom_PropSharedMaterial(collider));
    EXPECT_TRUE(console.Contains("A reference to a PhysicsMaterial2D names an object of class Rigidbody2D"))
        << console.Get();
    hinge.component->SetConnectedBody(PPtr<Rigidbody2D>(box.component->GetInstanceID()));
    EXPECT_EQ(nullptr, Joint2D_Get_Custom_PropConnectedBody(joint));
    EXPECT_TRUE(console.Contains("A reference to a Rigidbody2D names an object of class BoxCollider2D"))
        << console.Get();
    box.component->SetMaterial(PPtr<PhysicsMaterial2D>());
    hinge.component->SetConnectedBody(PPtr<Rigidbody2D>());
}

TEST(Physics2DBindings, ManagedHitRecordHasTheEngineLayout)
{
    ASSERT_TRUE(MonoStarted());
    MonoClass* hit = GetPhysics2DScriptingClasses().raycastHit;
    ASSERT_NE(nullptr, hit);
    EXPECT_EQ(static_cast<int>(sizeof(RaycastHit2D)), scripting_class_array_element_size(hit));
    MonoClassField* collider = mono_class_get_field_from_name(hit, "m_Collider");
    ASSERT_NE(nullptr, collider);
    // Field offsets of a value type count the object header.
    EXPECT_EQ(static_cast<int>(offsetof(RaycastHit2D, collider)),
        static_cast<int>(mono_field_get_offset(collider)) - static_cast<int>(sizeof(MonoObject)));
    EXPECT_NE(nullptr, GetPhysics2DScriptingClasses().collision);
    EXPECT_NE(nullptr, GetPhysics2DScriptingClasses().contactPoint);
}
