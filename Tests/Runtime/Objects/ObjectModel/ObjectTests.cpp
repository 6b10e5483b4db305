#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/InstanceIDMap.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
class ObjectTest : public testing::Test
{
protected:
    void SetUp() override
    {
        RegisterClassTableForTests();
        m_SavedCounter = Object::GetInstanceIDCounterForTests();
    }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        Object::SetInstanceIDCounterForTests(m_SavedCounter);
    }
    Object* Make(ClassIDType classID)
    {
        Object* object = ProduceTableObject(classID);
        if (object != nullptr)
            m_Objects.push_back(object);
        return object;
    }
    Object* MakeLoaded(ClassIDType classID, int instanceID)
    {
        Object* object = Object::Produce(classID, instanceID, kMemBaseObject, kCreateObjectDefault);
        m_Objects.push_back(object);
        return object;
    }

    std::vector<Object*> m_Objects;
    int m_SavedCounter = 0;
};

TEST(ClassTable, HoldsEveryClassOnceInAscendingOrderWithRegisteredBases)
{
    ASSERT_EQ(180, GetClassTableCount());
    const ClassTableEntry* table = GetClassTable();
    for (int i = 0; i < GetClassTableCount(); ++i)
    {
        SCOPED_TRACE(table[i].name);
        EXPECT_LT(table[i].classID, static_cast<int>(kMaxClassID));
        if (i > 0)
        {
            EXPECT_LT(table[i - 1].classID, table[i].classID);
        }
        if (table[i].classID != kClassIDObject)
        {
            EXPECT_NE(nullptr, FindClassTableEntry(table[i].baseClassID));
        }
    }
    EXPECT_EQ(nullptr, FindClassTableEntry(7));
    EXPECT_EQ(nullptr, FindClassTableEntry(158));
    EXPECT_STREQ("RectTransform", FindClassTableEntry(kClassIDRectTransform)->name);
}

TEST_F(ObjectTest, DerivationQueriesFollowTheTable)
{
    struct Case
    {
        int derived;
        int base;
        bool expected;
    };
    const Case cases[] = {
        { kClassIDMonoBehaviour, kClassIDComponent, true },
        { kClassIDTransform, kClassIDTransform, true },
        { kClassIDComponent, kClassIDMonoBehaviour, false },
        { kClassIDRectTransform, kClassIDObject, true },
        { kClassIDCamera, kClassIDBehaviour, true },
        { kClassIDMaterial, kClassIDComponent, false },
        { kClassIDTransform, 7, false }, // an id with no class
        { -1, kClassIDObject, false },
        { kClassIDObject, kMaxClassID, false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Object::IsDerivedFromClassID(c.derived, c.base)) << c.derived << " from " << c.base;

    EXPECT_EQ(kClassIDBehaviour, Object::GetSuperClassID(kClassIDMonoBehaviour));
    EXPECT_EQ(0, Object::GetSuperClassID(kClassIDObject));
    EXPECT_EQ(0, Object::GetSuperClassID(7));
    EXPECT_TRUE(Object::IsClassIDSealed(kClassIDCamera));
    EXPECT_FALSE(Object::IsClassIDSealed(kClassIDTransform));
    EXPECT_FALSE(Object::IsClassIDSealed(7));
}

TEST_F(ObjectTest, NameLookupsAreExactOrCaseInsensitive)
{
    EXPECT_EQ(kClassIDTransform, Object::StringToClassID("Transform"));
    EXPECT_EQ(-1, Object::StringToClassID("transform"));
    EXPECT_EQ(kClassIDTransform, Object::StringToClassIDCaseInsensitive("transform"));
    EXPECT_EQ(kClassIDTransform, Object::StringToClassIDCaseInsensitive("TRANSFORM"));
    EXPECT_EQ(-1, Object::StringToClassIDCaseInsensitive("transfor"));
    EXPECT_EQ(-1, Object::StringToClassIDCaseInsensitive("transforms"));
    EXPECT_STREQ("MonoBehaviour", Object::ClassIDToString(kClassIDMonoBehaviour));
    EXPECT_STREQ("", Object::ClassIDToString(7));
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(7));
}

// The record of a class is found by its id, in the registry's id range and outside it, and nothing
// for an id never registered: the look-up by id agrees with the registry's own list of classes.
TEST_F(ObjectTest, EveryClassRecordIsFoundByItsIdAndNoneForOthers)
{
    dynamic_array<ClassIDType> registered(kMemTempAlloc);
    Object::FindAllDerivedClasses(kClassIDObject, registered, false);
    ASSERT_FALSE(registered.empty());
    std::vector<bool> isRegistered(kMaxClassID + 4, false);
    for (ClassIDType classID : registered)
    {
        if (classID >= 0 && classID < kMaxClassID + 4)
            isRegistered[classID] = true;
    }
    for (int classID = -2; classID < kMaxClassID + 4; ++classID)
    {
        const Object::RTTI* record = Object::ClassIDToRTTI(classID);
        EXPECT_EQ(classID >= 0 && isRegistered[classID], record != nullptr) << classID;
        if (record != nullptr)
        {
            EXPECT_EQ(classID, record->classID);
        }
    }
    EXPECT_EQ(nullptr, Object::ClassIDToRTTI(kFirstNonClassID));
    EXPECT_STREQ("Transform", Object::ClassIDToString(kClassIDTransform));
}

TEST_F(ObjectTest, FindAllDerivedClassesListsConcreteComponentsInIdOrder)
{
    dynamic_array<ClassIDType> concrete;
    Object::FindAllDerivedClasses(kClassIDComponent, concrete, true);
    ASSERT_FALSE(concrete.empty());
    auto contains = [](const dynamic_array<ClassIDType>& list, ClassIDType id)
    {
        for (ClassIDType entry : list)
            if (entry == id)
                return true;
        return false;
    };
    EXPECT_TRUE(contains(concrete, kClassIDTransform));
    EXPECT_TRUE(contains(concrete, kClassIDComponent));
    EXPECT_FALSE(contains(concrete, kClassIDBehaviour));
    EXPECT_FALSE(contains(concrete, kClassIDRenderer));
    EXPECT_FALSE(contains(concrete, kClassIDMaterial));
    for (size_t i = 1; i < concrete.size(); ++i)
        EXPECT_LT(concrete[i - 1], concrete[i]);

    dynamic_array<ClassIDType> all;
    Object::FindAllDerivedClasses(kClassIDComponent, all, false);
    EXPECT_TRUE(contains(all, kClassIDBehaviour));
    EXPECT_TRUE(contains(all, kClassIDRenderer));
}

TEST_F(ObjectTest, RegistrationKeepsTheFirstRecordAndReportsDuplicateCallbacks)
{
    // A second RegisterClass of a known id is ignored silently.
    Object::RegisterClass(kClassIDTransform, kClassIDObject, "Impostor", 8, nullptr, true, true);
    EXPECT_STREQ("Transform", Object::ClassIDToString(kClassIDTransform));
    EXPECT_EQ(-1, Object::StringToClassID("Impostor"));

    ConsoleCapture console;
    Object::RegisterInitializeClassCallback(kClassIDTransform, nullptr, nullptr, nullptr, nullptr);
    EXPECT_NE(std::string::npos, console.Get().find("ClassID: 4 is already registered. ClassID's have to be unique"));
}

TEST_F(ObjectTest, MarkDeprecatedTouchesRegisteredClassesOnly)
{
    EXPECT_FALSE(Object::IsClassIDDeprecated(kClassIDHalo));
    Object::MarkDeprecated(kClassIDHalo);
    Object::MarkDeprecated(7);
    EXPECT_TRUE(Object::IsClassIDDeprecated(kClassIDHalo));
    EXPECT_FALSE(Object::IsClassIDDeprecated(7));
    Object::ClassIDToRTTI(kClassIDHalo)->isDeprecated = false;
}

TEST_F(ObjectTest, RuntimeIdsCountDownFromMinusTwelveAndJumpAfterManagersLoad)
{
    Object::SetInstanceIDCounterForTests(-10);
    Object* first = Make(kClassIDGameObject);
    Object* second = Make(kClassIDTransform);
    EXPECT_EQ(-12, first->GetInstanceID());
    EXPECT_EQ(-14, second->GetInstanceID());

    Object::DoneLoadingManagers();
    EXPECT_EQ(-10002, Make(kClassIDGameObject)->GetInstanceID());
    // Already below -9999: a second call changes nothing.
    Object::DoneLoadingManagers();
    EXPECT_EQ(-10004, Make(kClassIDGameObject)->GetInstanceID());
}

TEST_F(ObjectTest, ExhaustedIdRangeStartsOverSkippingIdsInUseAndSaysSoOnce)
{
    Object::SetInstanceIDCounterForTests(-10);
    Object* atStart = Make(kClassIDGameObject); // -12 stays alive
    ASSERT_EQ(-12, atStart->GetInstanceID());

    Object::SetInstanceIDCounterForTests(INT_MIN + 2);
    ConsoleCapture console;
    // Objects that other tests of the process keep alive hold ids of their own, which are skipped
    // as -12 is.
    const auto nextFreeBelow = [](int id)
    {
        do
            id -= 2;
        while (Object::IDToPointer(id) != nullptr);
        return id;
    };
    EXPECT_EQ(INT_MIN, Make(kClassIDGameObject)->GetInstanceID());
    const int second = nextFreeBelow(-12); // -12 is still in use
    EXPECT_EQ(second, Make(kClassIDGameObject)->GetInstanceID());
    const int third = nextFreeBelow(second);
    EXPECT_EQ(third, Make(kClassIDGameObject)->GetInstanceID());
    const std::string log = console.Get();
    const std::string message = "The runtime instance ids are exhausted";
    ASSERT_NE(std::string::npos, log.find(message));
    EXPECT_EQ(std::string::npos, log.find(message, log.find(message) + 1));
}

TEST_F(ObjectTest, ProduceRegistersRuntimeAndLoadedObjectsAndRefusesAbstractClasses)
{
    Object::SetInstanceIDCounterForTests(-10);
    EXPECT_EQ(nullptr, Object::Produce(kClassIDNamedObject, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, Object::Produce(7, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(-10, Object::GetInstanceIDCounterForTests()) << "a refused Produce must not use an id";

    Object* runtime = Make(kClassIDCamera);
    EXPECT_EQ(kClassIDCamera, runtime->GetClassID());
    EXPECT_STREQ("Camera", runtime->GetClassName());
    EXPECT_EQ(kMemBaseObject, runtime->GetMemoryLabel());
    EXPECT_EQ(runtime, Object::IDToPointer(runtime->GetInstanceID()));

    Object* loaded = MakeLoaded(kClassIDMaterial, 4000);
    EXPECT_EQ(4000, loaded->GetInstanceID());
    EXPECT_EQ(loaded, Object::IDToPointer(4000));

    // Made on the loading thread: the id is set but the map does not hold it yet.
    Object* threaded = Object::Produce(kClassIDMesh, 4002, kMemBaseObject, kCreateObjectFromNonMainThread);
    EXPECT_EQ(kClassIDMesh, threaded->GetClassID());
    EXPECT_EQ(nullptr, Object::IDToPointer(4002));
    Object::RegisterInstanceID(threaded);
    EXPECT_EQ(threaded, Object::IDToPointer(4002));
    m_Objects.push_back(threaded);
}

TEST_F(ObjectTest, ObjectFieldsPackIntoTheBitWord)
{
    Object* object = Make(kClassIDAudioMixerGroup); // the largest class id of the table's components
    object->SetHideFlags(0xFF);
    EXPECT_EQ(0x3F, object->GetHideFlags());
    object->SetIsPersistent(true);
    EXPECT_TRUE(object->IsPersistent());
    EXPECT_EQ(kClassIDAudioMixerGroup, object->GetClassID());
    EXPECT_EQ(kMemBaseObject, object->GetMemoryLabel());
    object->SetIsPersistent(false);
    object->SetHideFlags(0);
    EXPECT_EQ(0, object->GetHideFlags());
    EXPECT_FALSE(object->IsPersistent());
    EXPECT_EQ(kClassIDAudioMixerGroup, object->GetClassID());
}

TEST_F(ObjectTest, FindObjectsOfTypeMatchesDerivedClassesAndSortsRuntimeIdsFirst)
{
    Object* loadedTransform = MakeLoaded(kClassIDTransform, 5002);
    Object* runtimeRect = Make(kClassIDRectTransform);
    Object* runtimeCamera = Make(kClassIDCamera);
    Object* loadedMaterial = MakeLoaded(kClassIDMaterial, 5004);

    dynamic_array<Object*> transforms;
    Object::FindObjectsOfType(kClassIDTransform, transforms, true);
    ASSERT_EQ(2u, transforms.size());
    EXPECT_EQ(runtimeRect, transforms[0]);
    EXPECT_EQ(loadedTransform, transforms[1]);

    dynamic_array<Object*> everything;
    Object::FindObjectsOfType(kClassIDObject, everything, true);
    for (size_t i = 1; i < everything.size(); ++i)
        EXPECT_LT(everything[i - 1]->GetInstanceID(), everything[i]->GetInstanceID());

    dynamic_array<int> ids;
    Object::FindInstanceIDsOfType(kClassIDComponent, ids, true);
    ASSERT_EQ(3u, ids.size());
    EXPECT_LT(ids[0], 0);
    EXPECT_EQ(5002, ids[2]);

    dynamic_array<Object*> either;
    Object::FindObjectsOfTypes(either, kClassIDCamera, kClassIDMaterial, kClassIDBehaviour, -1);
    EXPECT_EQ(2u, either.size()) << "the camera matches twice but is listed once";
    dynamic_array<int> eitherIDs;
    Object::FindInstanceIDsOfTypes(eitherIDs, kClassIDMaterial, -1);
    ASSERT_EQ(1u, eitherIDs.size());
    EXPECT_EQ(loadedMaterial->GetInstanceID(), eitherIDs[0]);

    EXPECT_TRUE(Object::FindAnyObjectOfType(kClassIDBehaviour));
    EXPECT_FALSE(Object::FindAnyObjectOfType(kClassIDTexture));
    (void)runtimeCamera;
}

TEST_F(ObjectTest, TypeQueriesForgetDestroyedObjectsAndCountReRegisteredOnesOnce)
{
    // The queries count each class's loaded objects to skip or end the walk: destroying and
    // registering again must keep those counts true.
    Object* first = Make(kClassIDCamera);
    Object* second = MakeLoaded(kClassIDCamera, 7000);
    Object::RegisterInstanceID(second);
    Object* material = Make(kClassIDMaterial);

    dynamic_array<Object*> cameras;
    Object::FindObjectsOfType(kClassIDBehaviour, cameras);
    EXPECT_EQ(2u, cameras.size());

    for (Object* destroyed : { first, second })
    {
        m_Objects.erase(std::find(m_Objects.begin(), m_Objects.end(), destroyed));
        DestroySingleObject(destroyed);
    }
    cameras.clear();
    Object::FindObjectsOfType(kClassIDCamera, cameras);
    EXPECT_TRUE(cameras.empty());
    EXPECT_FALSE(Object::FindAnyObjectOfType(kClassIDCamera));
    dynamic_array<int> ids;
    Object::FindInstanceIDsOfTypes(ids, kClassIDCamera, kClassIDMaterial, -1);
    ASSERT_EQ(1u, ids.size());
    EXPECT_EQ(material->GetInstanceID(), ids[0]);
}

TEST(InstanceIDMap, IsMadeWithItsInitialBucketCount)
{
    InstanceIdToObjectPtrHashMap map(kInstanceIDMapInitialCapacity);
    map.set_empty_key(-1);
    EXPECT_EQ(static_cast<size_t>(kInstanceIDMapInitialBuckets), map.bucket_count());
}

TEST_F(ObjectTest, CheckInstanceIDsLoadedClearsTheIdsInMemory)
{
    Object* loaded = MakeLoaded(kClassIDMesh, 6000);
    int ids[] = { loaded->GetInstanceID(), 6002, 0 };
    Object::CheckInstanceIDsLoaded(ids, 3);
    EXPECT_EQ(0, ids[0]);
    EXPECT_EQ(6002, ids[1]);
    EXPECT_EQ(0, ids[2]);
}

TEST(ObjectBits, BitsRequired)
{
    const std::pair<int, int> cases[]
        = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 2 }, { 326, 9 }, { 1023, 10 }, { 1024, 11 } };
    for (const auto& c : cases)
        EXPECT_EQ(c.second, Object::bitsRequired(c.first)) << c.first;
}

TEST(InstanceIDHashFunctor, IsTheJenkinsIntegerHash)
{
    InstanceIDHashFunctor hash;
    // The first step alone for 0 gives 0x7ed55d16; the full mix differs for neighbouring ids.
    EXPECT_NE(hash(-12), hash(-14));
    EXPECT_EQ(hash(12345), hash(12345));
    uint32_t a = 1;
    a = (a + 0x7ed55d16u) + (a << 12);
    a = (a ^ 0xc761c23cu) ^ (a >> 19);
    a = (a + 0x165667b1u) + (a << 5);
    a = (a + 0xd3a2646cu) ^ (a << 9);
    a = (a + 0xfd7046c5u) + (a << 3);
    a = (a ^ 0xb55a4f09u) ^ (a >> 16);
    EXPECT_EQ(static_cast<size_t>(a), hash(1));
}
} // namespace

TEST_F(ObjectTest, LogMessagesNameTheObjectByInstanceIdOrZero)
{
    Object* object = Make(kClassIDMaterial);
    EXPECT_EQ(object->GetInstanceID(), GetObjectInstanceID(object));
    EXPECT_EQ(0, GetObjectInstanceID(nullptr));
}
