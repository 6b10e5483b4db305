#include "Modules/Physics2D/BoxCollider2D.h"
#include "Modules/Physics2D/Collision2D.h"
#include "Modules/Physics2D/Physics2DManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
template<typename T>
T Field2DOf(MonoObject* object, const char* name)
{
    T value {};
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
    EXPECT_NE(nullptr, field) << name;
    if (field != nullptr)
        mono_field_get_value(object, field, &value);
    return value;
}

// The managed ContactPoint2D as it lies in its array.
struct StoredContact2D
{
    Vector2f point;
    Vector2f normal;
    MonoObject* collider;
    MonoObject* otherCollider;
};

// Two colliders touching at one point, the record the contact listener keeps for them.
class Collision2DConversionTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        for (BoxCollider2D*& collider : m_Colliders)
        {
            collider = VELTO_NEW(BoxCollider2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
            Object::AllocateAndAssignInstanceID(collider);
        }
        m_Record.colliderA = m_Colliders[0];
        m_Record.colliderB = m_Colliders[1];
        m_Record.pointCount = 1;
        m_Record.worldManifold.normal.Set(0.0f, 1.0f);
        m_Record.worldManifold.points[0].Set(7.0f, 8.0f);
        m_Record.relativeVelocity = Vector2f(4.0f, 5.0f);
    }
    void TearDown() override
    {
        for (BoxCollider2D* collider : m_Colliders)
        {
            Object::EraseObjectFromMap(collider->GetInstanceID());
            VELTO_DELETE(collider, kMemBaseObject);
        }
        ScriptComponentTest::TearDown();
    }
    BoxCollider2D* m_Colliders[2] = { nullptr, nullptr };
    Collision2D m_Record;
};
} // namespace

TEST_F(Collision2DConversionTest, EachSideSeesTheOtherSideWithTheNormalPointingAtItself)
{
    ASSERT_TRUE(MonoStarted());
    struct Case
    {
        bool flipped;
        int other;
        Vector2f relativeVelocity;
        Vector2f normal;
    } cases[] = {
        { false, 0, Vector2f(4.0f, 5.0f), Vector2f(0.0f, 1.0f) },
        { true, 1, Vector2f(-4.0f, -5.0f), Vector2f(0.0f, -1.0f) },
    };
    Physics2DManager manager;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "flipped " << c.flipped);
        m_Record.flipped = c.flipped;
        MonoObject* collision = reinterpret_cast<MonoObject*>(manager.ConvertCollision2DToScripting(&m_Record));
        ASSERT_NE(nullptr, collision);
        EXPECT_STREQ("Collision2D", mono_class_get_name(mono_object_get_class(collision)));
        const Vector2f relative = Field2DOf<Vector2f>(collision, "m_RelativeVelocity");
        EXPECT_FLOAT_EQ(c.relativeVelocity.x, relative.x);
        EXPECT_FLOAT_EQ(c.relativeVelocity.y, relative.y);
        EXPECT_EQ(
            Scripting::ScriptingWrapperFor(m_Colliders[c.other]), Field2DOf<MonoObject*>(collision, "m_Collider"));
        EXPECT_EQ(nullptr, Field2DOf<MonoObject*>(collision, "m_Rigidbody"));
        MonoArray* contacts = Field2DOf<MonoArray*>(collision, "m_Contacts");
        ASSERT_NE(nullptr, contacts);
        ASSERT_EQ(1u, mono_array_length(contacts));
        const StoredContact2D stored = mono_array_get(contacts, StoredContact2D, 0);
        EXPECT_FLOAT_EQ(7.0f, stored.point.x);
        EXPECT_FLOAT_EQ(c.normal.y, stored.normal.y);
        EXPECT_EQ(Scripting::ScriptingWrapperFor(m_Colliders[c.other]), stored.collider);
        EXPECT_EQ(Scripting::ScriptingWrapperFor(m_Colliders[1 - c.other]), stored.otherCollider);
    }
    EXPECT_EQ(nullptr, manager.ConvertCollision2DToScripting(nullptr));
}
