// Reading stored objects into the activation queue and integrating them on the main thread.
#include "Runtime/Loading/LoadProgress.h"
#include "Runtime/Loading/Remapper.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Loading/LoadingTestSupport.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <climits>
#include <set>
#include <thread>

namespace
{
class PersistentManagerLoadingTest : public PersistentManagerTest
{
protected:
    void SetUp() override
    {
        PersistentManagerTest::SetUp();
        TableObjectBase::s_AwakeOrder.clear();
    }
    VeltoStr Name(const std::string& path) { return VeltoStr(path.c_str()); }
    int IDOf(const std::string& path, long long localID)
    {
        return Manager().GetInstanceIDFromPathAndFileID(Name(path), localID);
    }
    // Reads the ids on another thread, as the preload thread does.
    void LoadOnOtherThread(std::vector<int> ids)
    {
        std::thread reader(
            [this, ids]()
            {
                LoadProgress progress;
                Manager().LoadObjectsThreaded(ids.data(), static_cast<int>(ids.size()), progress);
            });
        reader.join();
    }
};

StoredLoadTestObject Stored(
    int number, StoredReference plain = StoredReference(), StoredReference immediate = StoredReference())
{
    StoredLoadTestObject stored;
    stored.m_Number = number;
    stored.m_Plain = plain;
    stored.m_Immediate = immediate;
    return stored;
}
} // namespace

TEST_F(PersistentManagerLoadingTest, ASceneModeLoadGivesOneContiguousBlockInLocalIdOrder)
{
    const std::string path = WriteEmptyObjects("level1", { { 1, 28 }, { 2, 43 }, { 5, 21 } });
    Manager().GetRemapper().SetHighestInstanceID(100);
    const long long localIDs[] = { 1, 2, 5 };
    int instanceIDs[3] = {};
    LoadProgress progress;
    ASSERT_EQ(Manager().LoadFileCompletelyThreaded(Name(path), localIDs, instanceIDs, 3, true, progress), 0);
    EXPECT_EQ(instanceIDs[0], 104);
    EXPECT_EQ(instanceIDs[1], 106);
    EXPECT_EQ(instanceIDs[2], 112);
    EXPECT_EQ(Manager().GetRemapper().GetHighestInstanceID(), 112);
    // Nothing is registered from the reading thread; the scene objects are not persistent and,
    // once the block is cleared, no longer map to the file.
    EXPECT_EQ(Object::IDToPointer(104), nullptr);
    Object* material = Manager().GetFromActivationQueue(112);
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetClassID(), kClassIDMaterial);
    EXPECT_FALSE(material->IsPersistent());
    SerializedObjectIdentifier identity;
    EXPECT_FALSE(Manager().InstanceIDToSerializedObjectIdentifier(104, identity));
    EXPECT_EQ(Manager().GetRemapper().GetIdentityCount(), 0u);

    Manager().IntegrateAllThreadedObjects();
    EXPECT_EQ(Object::IDToPointer(112), material);
    EXPECT_EQ(TableObjectBase::s_LastAwakeMode, 3);
    EXPECT_EQ(Manager().GetInstanceIDFromPathAndFileID(Name(path), 1), 114);
}

TEST_F(PersistentManagerLoadingTest, ASceneFileWithLocalIdsBeyondTheIdRangeGetsIdsOneByOne)
{
    // Scene bundles store local ids of 64 bits; doubled into a contiguous block they would leave
    // the 32-bit id range and collide.
    const long long big = 5000000001LL;
    const long long bigger = big + (1LL << 31);
    const std::string path = WriteEmptyObjects("scenebundle", { { 1, 28 }, { big, 43 }, { bigger, 21 } });
    Manager().GetRemapper().SetHighestInstanceID(100);
    const long long localIDs[] = { 1, big, bigger };
    int instanceIDs[3] = {};
    LoadProgress progress;
    ASSERT_EQ(Manager().LoadFileCompletelyThreaded(Name(path), localIDs, instanceIDs, 3, true, progress), 0);
    const int classes[] = { kClassIDTexture2D, kClassIDMesh, kClassIDMaterial };
    std::set<int> distinct;
    for (int i = 0; i < 3; ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_GT(instanceIDs[i], 100);
        EXPECT_EQ(instanceIDs[i] % 2, 0);
        distinct.insert(instanceIDs[i]);
        Object* object = Manager().GetFromActivationQueue(instanceIDs[i]);
        ASSERT_NE(object, nullptr);
        EXPECT_EQ(object->GetClassID(), classes[i]);
        EXPECT_FALSE(object->IsPersistent());
    }
    EXPECT_EQ(distinct.size(), 3u);
    EXPECT_EQ(Manager().GetRemapper().GetHighestInstanceID(), 106);
    // Like a contiguous block, the ids do not stay tied to the file.
    EXPECT_EQ(Manager().GetRemapper().GetIdentityCount(), 0u);

    // A whole-file scene load of the same kind of file works the same way.
    Manager().IntegrateAllThreadedObjects();
    LoadProgress whole;
    const std::string again = WriteEmptyObjects("scenebundle2", { { big, 43 }, { bigger, 21 } });
    ASSERT_EQ(Manager().LoadFileCompletelyThreaded(Name(again), nullptr, nullptr, -1, true, whole), 0);
    EXPECT_EQ(whole.totalItems, 2.0f);
    EXPECT_TRUE(Manager().HasThreadedObjectsToIntegrate());
}

TEST_F(PersistentManagerLoadingTest, ASceneObjectWhoseLocalIdCannotBeDoubledIsRefusedAsDamage)
{
    // A damaged scene file stored these ids; doubled onto the block's base they overflowed.
    struct Case
    {
        const char* what;
        long long localID;
        long long where;
    };
    const Case cases[] = {
        { "too large", 6341068275337658374LL, 2 },
        { "just too large", LLONG_MAX / 2, 2 },
        { "too small", LLONG_MIN / 2 - 1, 0 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::vector<LoadingFixtures::EmptyObject> objects = { { 1, 28 }, { 2, 43 } };
        objects.insert(objects.begin() + c.where, { c.localID, 21 });
        const std::string path = WriteEmptyObjects(std::string("level-") + c.what, objects);
        Manager().GetRemapper().SetHighestInstanceID(100);
        long long localIDs[3];
        for (int i = 0; i < 3; ++i)
            localIDs[i] = objects[i].localID;
        int instanceIDs[3] = {};
        LoadProgress progress;
        ConsoleCapture console;
        ASSERT_EQ(Manager().LoadFileCompletelyThreaded(Name(path), localIDs, instanceIDs, 3, true, progress), 0);
        EXPECT_TRUE(console.Logged((
            "The file '" + path + "' is corrupted! Remove it and launch velto again!\n[Local identifier out of range!]")
                                       .c_str()));
        // The damaged object reads as missing; the others load.
        for (int i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            if (i == c.where)
            {
                EXPECT_EQ(instanceIDs[i], 0);
                continue;
            }
            ASSERT_GT(instanceIDs[i], 100);
            Object* object = Manager().GetFromActivationQueue(instanceIDs[i]);
            ASSERT_NE(object, nullptr);
            EXPECT_EQ(object->GetClassID(), objects[i].classID);
        }
        EXPECT_EQ(Manager().GetRemapper().GetIdentityCount(), 0u);
        Manager().IntegrateAllThreadedObjects();
        UnloadFileObjects();
    }
}

TEST_F(PersistentManagerLoadingTest, ASceneObjectsReferencesOutsideItsFilesBlockGetIdsOfTheirOwn)
{
    // A damaged scene file can name any 64-bit local id; doubled onto the block's base such ids
    // overflowed, or landed on the ids of other objects.
    LoadTestClass textures(kClassIDTexture2D);
    const long long beyond[] = { 1LL << 62, -6, 1000 };
    std::vector<StoredEntry> entries = { { 1, 28, Stored(1, StoredReference(0, 3)) } };
    for (int i = 0; i < 3; ++i)
        entries.push_back({ 2 + i, 28, Stored(2 + i, StoredReference(0, beyond[i])) });
    const std::string path = WriteLoadTestObjects("level1", entries);
    const int other = Manager().GetInstanceIDFromPathAndFileID(Name(Path("other")), 1);
    Manager().GetRemapper().SetHighestInstanceID(100);
    const long long localIDs[] = { 1, 2, 3, 4 };
    int instanceIDs[4] = {};
    LoadProgress progress;
    ASSERT_EQ(Manager().LoadFileCompletelyThreaded(Name(path), localIDs, instanceIDs, 4, true, progress), 0);
    EXPECT_EQ(instanceIDs[0], 104);
    EXPECT_EQ(instanceIDs[3], 110);
    const LoadTestObject* first = static_cast<LoadTestObject*>(Manager().GetFromActivationQueue(104));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->m_Plain.GetInstanceID(), instanceIDs[2]) << "a reference inside the block";
    // The block ends at 110 (local id 4); the others follow it, one each.
    std::set<int> referenced;
    for (int i = 1; i < 4; ++i)
    {
        const LoadTestObject* object = static_cast<LoadTestObject*>(Manager().GetFromActivationQueue(instanceIDs[i]));
        ASSERT_NE(object, nullptr);
        referenced.insert(object->m_Plain.GetInstanceID());
    }
    EXPECT_EQ(referenced, std::set<int>({ 112, 114, 116 }));
    EXPECT_EQ(referenced.count(other), 0u);
    EXPECT_EQ(Manager().GetRemapper().GetHighestInstanceID(), 116);
}

TEST_F(PersistentManagerLoadingTest, OnceTheIdsAreUsedUpAReferenceIsNull)
{
    // A scene block may end at the top of the id range; the next id would overflow.
    const std::string path = WriteEmptyObjects("assets", { { 1, 28 } });
    Manager().GetRemapper().SetHighestInstanceID(INT_MAX - 1);
    EXPECT_EQ(IDOf(path, 1), 0);
    EXPECT_EQ(InstanceIDToObject(IDOf(path, 1)), nullptr);
    EXPECT_EQ(Manager().GetRemapper().GetHighestInstanceID(), INT_MAX - 1);
}

TEST_F(PersistentManagerLoadingTest, AnImmediateReferenceToAnObjectOfAnotherClassReadsAsNull)
{
    // A damaged file can make a Transform's game object a Transform: the pointer was cast
    // unchecked and used as the other class.
    LoadTestClass textures(kClassIDTexture2D);
    LoadTestClass lights(kClassIDLight);
    StoredLoadTestObject toTexture = Stored(1);
    toTexture.m_ImmediateNamed = StoredReference(0, 2);
    StoredLoadTestObject toLight = Stored(3);
    toLight.m_ImmediateNamed = StoredReference(0, 4);
    const std::string path = WriteLoadTestObjects(
        "assets", { { 1, 28, toTexture }, { 2, 28, Stored(2) }, { 3, 28, toLight }, { 4, 108, Stored(4) } });
    const LoadTestObject* named = static_cast<LoadTestObject*>(InstanceIDToObject(IDOf(path, 1)));
    ASSERT_NE(named, nullptr);
    EXPECT_EQ(named->m_ImmediateNamed.GetInstanceID(), IDOf(path, 2)) << "a texture is a named object";
    const LoadTestObject* wrong = static_cast<LoadTestObject*>(InstanceIDToObject(IDOf(path, 3)));
    ASSERT_NE(wrong, nullptr);
    EXPECT_EQ(wrong->m_ImmediateNamed.GetPointer(), nullptr) << "a light is not";
}

TEST_F(PersistentManagerLoadingTest, DereferencingAnObjectReadOnTheLoadingThreadIntegratesJustThatObject)
{
    LoadTestClass textures(kClassIDTexture2D);
    const std::string path = WriteLoadTestObjects("assets", { { 1, 28, Stored(11) }, { 2, 28, Stored(22) } });
    const int first = IDOf(path, 1);
    const int second = IDOf(path, 2);
    LoadOnOtherThread({ first, second });
    EXPECT_EQ(Object::IDToPointer(first), nullptr);
    ASSERT_NE(Manager().GetPartiallyLoadedObject(first), nullptr);

    LoadTestObject* object = static_cast<LoadTestObject*>(InstanceIDToObject(first));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_Number, 11);
    EXPECT_EQ(Object::IDToPointer(first), object);
    EXPECT_EQ(object->m_ThreadedAwakes, 1);
    EXPECT_EQ(object->m_Awakes, 1);
    EXPECT_EQ(object->m_LastAwakeMode, 3);
    EXPECT_TRUE(object->IsPersistent());
    // The other one still waits in the queue.
    EXPECT_EQ(Object::IDToPointer(second), nullptr);
    EXPECT_TRUE(Manager().HasThreadedObjectsToIntegrate());
}

TEST_F(PersistentManagerLoadingTest, DereferencingWhileAnObjectOfTheSameThreadIsBeingReadIsRefused)
{
    LoadTestClass textures(kClassIDTexture2D);
    const std::string path
        = WriteLoadTestObjects("assets", { { 1, 28, Stored(1, StoredReference(0, 2)) }, { 2, 28, Stored(2) } });
    LoadTestObject::s_DereferenceWhileReading = true;
    ConsoleCapture console;
    LoadTestObject* object = static_cast<LoadTestObject*>(InstanceIDToObject(IDOf(path, 1)));
    ASSERT_NE(object, nullptr);
    EXPECT_TRUE(object->m_DereferencedWhileReading);
    EXPECT_EQ(object->m_DereferenceResult, nullptr);
    EXPECT_TRUE(
        console.Logged("Recursive Serialization is not supported. You can't dereference a PPtr while loading."));
    LoadTestObject::s_DereferenceWhileReading = false;
    // Outside the read the reference loads normally.
    EXPECT_NE(object->m_Plain.Resolve(), nullptr);
}

TEST_F(PersistentManagerLoadingTest, ObjectsReachedThroughImmediateReferencesAreReadBeforeTheLoadReturns)
{
    LoadTestClass textures(kClassIDTexture2D);
    LoadTestClass materials(kClassIDMaterial);
    const std::string shared = WriteLoadTestObjects("shared", { { 7, 21, Stored(70) } });
    const std::string path = WriteLoadTestObjects("assets",
        { { 1, 28, Stored(1, StoredReference(), StoredReference(0, 2)) },
            { 2, 28, Stored(2, StoredReference(), StoredReference(1, 7)) } },
        { shared });
    const int first = IDOf(path, 1);
    LoadOnOtherThread({ first });
    EXPECT_FALSE(Manager().HasPreallocatedObjects());
    LoadTestObject* second = static_cast<LoadTestObject*>(Manager().GetPartiallyLoadedObject(IDOf(path, 2)));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Number, 2);
    LoadTestObject* third = static_cast<LoadTestObject*>(Manager().GetPartiallyLoadedObject(IDOf(shared, 7)));
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_Number, 70);
    EXPECT_EQ(second->m_Immediate.GetPointer(), third);

    // The synchronous load of the first integrates everything queued, in class groups.
    LoadTestObject* object = static_cast<LoadTestObject*>(InstanceIDToObject(first));
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->m_Immediate.GetPointer(), second);
    EXPECT_EQ(Object::IDToPointer(IDOf(shared, 7)), nullptr) << "integrating one object leaves the rest queued";
    EXPECT_EQ(InstanceIDToObject(IDOf(shared, 7)), third);
}

TEST_F(PersistentManagerLoadingTest, ASynchronousLoadReadsAndIntegratesWhatTheObjectNeeds)
{
    LoadTestClass textures(kClassIDTexture2D);
    const std::string path = WriteLoadTestObjects("assets",
        { { 1, 28, Stored(1, StoredReference(0, 3), StoredReference(0, 2)) }, { 2, 28, Stored(2) },
            { 3, 28, Stored(3) } });
    LoadTestObject* object = static_cast<LoadTestObject*>(InstanceIDToObject(IDOf(path, 1)));
    ASSERT_NE(object, nullptr);
    EXPECT_FALSE(Manager().HasThreadedObjectsToIntegrate());
    Object* immediate = Object::IDToPointer(IDOf(path, 2));
    ASSERT_NE(immediate, nullptr);
    EXPECT_EQ(object->m_Immediate.GetPointer(), immediate);
    // A plain reference is only an id until it is used.
    EXPECT_EQ(Object::IDToPointer(IDOf(path, 3)), nullptr);
    EXPECT_EQ(object->m_Plain.GetInstanceID(), IDOf(path, 3));
    EXPECT_EQ(static_cast<LoadTestObject*>(immediate)->m_Awakes, 1);
}

TEST_F(PersistentManagerLoadingTest, QueuedObjectsCountAsLoaded)
{
    const std::string path = WriteEmptyObjects("assets", { { 1, 28 }, { 2, 28 }, { 3, 28 } });
    const int queued = IDOf(path, 1);
    const int registered = IDOf(path, 2);
    const int absent = IDOf(path, 3);
    ASSERT_NE(InstanceIDToObject(registered), nullptr);
    Manager().ReadObjectThreaded(queued);
    int ids[] = { queued, registered, absent };
    Manager().CheckInstanceIDsLoaded(ids, 3);
    EXPECT_EQ(ids[0], 0);
    EXPECT_EQ(ids[1], 0);
    EXPECT_EQ(ids[2], absent);
}

TEST_F(PersistentManagerLoadingTest, LoadingAWholeFileIntegratesItInClassGroups)
{
    // A behaviour, an asset and a manager: awakened manager, asset, behaviour. The asset's class has
    // no reader of its own yet, so its empty stored form reads in any test order (a texture did
    // not, once the real Texture2D could take its id).
    const std::string path = WriteEmptyObjects("globalgamemanagers", { { 1, 114 }, { 2, 83 }, { 3, 11 } });
    EXPECT_EQ(Manager().LoadFileCompletely(Name(path)), 0);
    EXPECT_EQ(TableObjectBase::s_AwakeOrder, std::vector<int>({ IDOf(path, 3), IDOf(path, 2), IDOf(path, 1) }));
    EXPECT_FALSE(Manager().HasThreadedObjectsToIntegrate());
    EXPECT_EQ(Manager().LoadFileCompletely(Name(Path("missing"))), 1);
}

TEST_F(PersistentManagerLoadingTest, ReloadingFromDiskNeedsAStoredObject)
{
    LoadTestClass textures(kClassIDTexture2D);
    const std::string path = WriteLoadTestObjects("assets", { { 1, 28, Stored(5) } });
    Object* runtimeObject = ProduceTableObject(kClassIDMesh);
    {
        ConsoleCapture console;
        EXPECT_FALSE(Manager().ReloadFromDisk(*runtimeObject));
        EXPECT_TRUE(console.Logged("Trying to reload asset from disk that is not stored on disk"));
    }
    LoadTestObject* object = static_cast<LoadTestObject*>(InstanceIDToObject(IDOf(path, 1)));
    ASSERT_NE(object, nullptr);
    object->m_Number = 99;
    EXPECT_TRUE(Manager().ReloadFromDisk(*object));
    EXPECT_EQ(object->m_Number, 5);
    EXPECT_EQ(object->m_Awakes, 2);

    Manager().UnloadStreams();
    const std::string gone = Path("assets");
    ASSERT_EQ(remove(gone.c_str()), 0);
    ConsoleCapture console;
    EXPECT_FALSE(Manager().ReloadFromDisk(*object));
    EXPECT_TRUE(console.Logged("Trying to reload asset but can't find object on disk"));
    DestroySingleObject(runtimeObject);
}

TEST_F(PersistentManagerLoadingTest, ProgressCountsItemsAndTellsTheCallbacksAboutEveryObjectRead)
{
    const std::string path = WriteEmptyObjects("assets", { { 1, 28 }, { 2, 43 } });
    std::atomic<float> value { -1 };
    LoadProgress progress(&value, 0.9f, 4);
    std::vector<int> seen;
    progress.AddCallback([](Object& object, void* user)
        { static_cast<std::vector<int>*>(user)->push_back(object.GetInstanceID()); },
        &seen);
    const int ids[] = { IDOf(path, 1), 0, IDOf(path, 2) };
    Manager().LoadObjectsThreaded(ids, 3, progress);
    EXPECT_FLOAT_EQ(value.load(), 3 * 0.9f / 4);
    EXPECT_EQ(seen, std::vector<int>({ ids[0], ids[2] }));
    progress.BeginProcessItem(5);
    EXPECT_FLOAT_EQ(value.load(), 0.9f);
    LoadProgress empty(&value, 0.9f, 0);
    empty.BeginProcessItem(1);
    EXPECT_EQ(value.load(), 1.0f);
}
