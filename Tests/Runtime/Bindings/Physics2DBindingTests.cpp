// The 2D physics script interface as the managed runtime sees it: the Physics2D calls resolve,
// and the managed hit record has the engine record's layout on this word size.
#include "Modules/Physics2D/Physics2DBindings.h"
#include "Modules/Physics2D/Physics2DScriptingClasses.h"
#include "Modules/Physics2D/RaycastHit2D.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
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
    ExportPhysics2DBindings();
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
    EXPECT_EQ(64u, GetPhysics2DInternalCallCount());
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
