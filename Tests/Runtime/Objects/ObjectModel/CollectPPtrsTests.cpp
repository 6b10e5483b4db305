#include "Runtime/Objects/ObjectModel/CollectPPtrs.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/SerializableTestObjects.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
class CollectPPtrsTest : public ::testing::Test
{
protected:
    void SetUp() override { PrepareSerialTestObjects(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }
    SerialTestObject* Make()
    {
        SerialTestObject* object = MakeSerialTestObject<SerialTestObject>();
        m_Objects.push_back(object);
        return object;
    }
    static PPtr<Object> Ref(Object* object) { return PPtr<Object>(object->GetInstanceID()); }

    std::vector<Object*> m_Objects;
};
} // namespace

TEST_F(CollectPPtrsTest, FollowsOnlyMarkedReferencesAndTerminatesOnCycles)
{
    SerialTestObject* a = Make();
    SerialTestObject* b = Make();
    SerialTestObject* c = Make();
    SerialTestObject* plain = Make();
    SerialTestObject* behindPlain = Make();
    a->m_Followed = { Ref(b) };
    b->m_Followed = { Ref(a), Ref(b) }; // a cycle and a self-reference
    b->m_FollowedByKey[1] = Ref(c);
    a->m_Plain = Ref(plain); // not followed
    plain->m_Followed = { Ref(behindPlain) };

    std::set<int> ids;
    CollectPPtrs(*a, &ids);
    EXPECT_EQ(ids, (std::set<int> { a->GetInstanceID(), b->GetInstanceID(), c->GetInstanceID() }));

    // From an object without followed references only the object itself.
    std::set<int> alone;
    CollectPPtrs(*behindPlain, &alone);
    EXPECT_EQ(alone, (std::set<int> { behindPlain->GetInstanceID() }));
}

TEST_F(CollectPPtrsTest, GoneObjectsAreNeitherCollectedNorFollowed)
{
    FakePersistentObjectProvider provider;
    SerialTestObject* a = Make();
    SerialTestObject* gone = MakeSerialTestObject<SerialTestObject>();
    const int goneID = gone->GetInstanceID();
    DestroySingleObject(gone);
    a->m_Followed = { Ref(a), PPtr<Object>(goneID), PPtr<Object>(0) };

    std::set<int> ids;
    CollectPPtrs(*a, &ids);
    EXPECT_EQ(ids, (std::set<int> { a->GetInstanceID() }));
}

TEST_F(CollectPPtrsTest, ObjectListIsInAscendingInstanceIDOrder)
{
    SerialTestObject* a = Make();
    SerialTestObject* b = Make();
    SerialTestObject* c = Make();
    c->m_Followed = { Ref(a), Ref(b) };

    std::vector<Object*> objects;
    CollectPPtrs(*c, objects);
    std::vector<Object*> expected = { a, b, c };
    std::sort(expected.begin(), expected.end(), CompareInstanceID);
    EXPECT_EQ(objects, expected);
}
