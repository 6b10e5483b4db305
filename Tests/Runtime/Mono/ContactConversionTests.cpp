#include "Modules/Physics/ContactConversion.h"
#include "Modules/Physics/PhysicsModule.h"
#include "Modules/Physics/PhysicsReports.h"
#include "Modules/Physics/SphereCollider.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Tests/Runtime/Mono/MonoTestEnvironment.h"
#include "Tests/Runtime/Mono/ScriptComponentTestSupport.h"

#include <gtest/gtest.h>

namespace
{
template<typename T>
T FieldOf(MonoObject* object, const char* name)
{
    T value {};
    MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(object), name);
    EXPECT_NE(nullptr, field) << name;
    if (field != nullptr)
        mono_field_get_value(object, field, &value);
    return value;
}

// The managed ContactPoint as it lies in its array.
struct StoredContact
{
    Vector3f point;
    Vector3f normal;
    int thisID;
    int otherID;
};

// Two colliders touching at one point, the record the physics manager keeps for them.
class ContactConversionTest : public ScriptComponentTest
{
protected:
    void SetUp() override
    {
        ScriptComponentTest::SetUp();
        for (SphereCollider*& collider : m_Colliders)
        {
            collider = VELTO_NEW(SphereCollider, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
            Object::AllocateAndAssignInstanceID(collider);
        }
        m_Record.collider0 = m_Colliders[0];
        m_Record.collider1 = m_Colliders[1];
        m_Record.impulse = Vector3f(1.0f, 2.0f, 3.0f);
        m_Record.relativeVelocity = Vector3f(4.0f, 5.0f, 6.0f);
        ContactPoint contact;
        contact.thisCollider = m_Colliders[0];
        contact.otherCollider = m_Colliders[1];
        contact.point = Vector3f(7.0f, 8.0f, 9.0f);
        contact.normal = Vector3f(0.0f, 1.0f, 0.0f);
        m_Record.contacts.push_back(contact);
    }
    void TearDown() override
    {
        for (SphereCollider* collider : m_Colliders)
        {
            Object::EraseObjectFromMap(collider->GetInstanceID());
            VELTO_DELETE(collider, kMemBaseObject);
        }
        ScriptComponentTest::TearDown();
    }
    SphereCollider* m_Colliders[2] = { nullptr, nullptr };
    Collision m_Record;
};
} // namespace

TEST_F(ContactConversionTest, EachPartySeesTheOtherPartyItsVelocityAndNormalsPointingAwayFromItself)
{
    ASSERT_TRUE(MonoStarted());
    struct Case
    {
        uint8_t reversed;
        int other;
        Vector3f relativeVelocity;
        Vector3f normal;
    } cases[] = {
        { 0, 1, Vector3f(-4.0f, -5.0f, -6.0f), Vector3f(0.0f, 1.0f, 0.0f) },
        { 1, 0, Vector3f(4.0f, 5.0f, 6.0f), Vector3f(0.0f, -1.0f, 0.0f) },
    };
    InstallPhysicsModule();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "reversed " << int(c.reversed));
        m_Record.reversed = c.reversed;
        MonoObject* collision = reinterpret_cast<MonoObject*>(GetIPhysics()->ConvertContactToMono(&m_Record));
        ASSERT_NE(nullptr, collision);
        EXPECT_STREQ("Collision", mono_class_get_name(mono_object_get_class(collision)));
        EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), FieldOf<Vector3f>(collision, "m_Impulse"));
        EXPECT_EQ(c.relativeVelocity, FieldOf<Vector3f>(collision, "m_RelativeVelocity"));
        EXPECT_EQ(Scripting::ScriptingWrapperFor(m_Colliders[c.other]), FieldOf<MonoObject*>(collision, "m_Collider"));
        EXPECT_EQ(nullptr, FieldOf<MonoObject*>(collision, "m_Rigidbody")) << "neither party has a body";
        MonoArray* contacts = FieldOf<MonoArray*>(collision, "m_Contacts");
        ASSERT_NE(nullptr, contacts);
        ASSERT_EQ(1u, mono_array_length(contacts));
        const StoredContact stored = mono_array_get(contacts, StoredContact, 0);
        EXPECT_EQ(Vector3f(7.0f, 8.0f, 9.0f), stored.point);
        EXPECT_EQ(c.normal, stored.normal);
        EXPECT_EQ(m_Colliders[1 - c.other]->GetInstanceID(), stored.thisID) << "the receiver's collider first";
        EXPECT_EQ(m_Colliders[c.other]->GetInstanceID(), stored.otherID);
    }
    UninstallPhysicsModule();
    EXPECT_EQ(nullptr, GetIPhysics());
}

TEST_F(ContactConversionTest, AnInstanceIdNamesAColliderOnlyWhenItsObjectIsOne)
{
    ASSERT_TRUE(MonoStarted());
    EXPECT_EQ(m_Colliders[0], ColliderFromInstanceId(m_Colliders[0]->GetInstanceID()));
    EXPECT_EQ(nullptr, ColliderFromInstanceId(0));
    Velto::GameObject* gameObject = MakeGameObject("not a collider");
    EXPECT_EQ(nullptr, ColliderFromInstanceId(gameObject->GetInstanceID()));
}
