#include "Tests/Runtime/Loading/LoadingTestSupport.h"

#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tools/DataWriter/SerializedFileWriter.h"

#include "Tests/Runtime/Serialization/SerializableTestObjects.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

bool LoadTestObject::s_DereferenceWhileReading = false;
std::vector<int> LoadTestObject::s_AwakeOrder;
std::vector<int> LoadTestObject::s_DestroyedNumbers;

LoadTestObject::~LoadTestObject()
{
    s_DestroyedNumbers.push_back(m_Number);
}

IMPLEMENT_OBJECT_SERIALIZE(LoadTestObject)

void LoadTestObject::AwakeFromLoad(AwakeFromLoadMode mode)
{
    ++m_Awakes;
    m_LastAwakeMode = mode;
    s_AwakeOrder.push_back(GetInstanceID());
}

namespace
{
ClassIDType s_ProducedClassIDs[kMaxClassID];

template<int kSlot>
Object* ProduceLoadTestObject(MemLabelIdentifier label, ObjectCreationMode mode)
{
    LoadTestObject* object = VELTO_NEW(LoadTestObject, label)(label, mode);
    object->m_ClassID = s_ProducedClassIDs[kSlot];
    return object;
}

// One factory per class id in use; a handful of slots is plenty for a test.
Object::FactoryFunction* const kFactories[] = { &ProduceLoadTestObject<0>, &ProduceLoadTestObject<1>,
    &ProduceLoadTestObject<2>, &ProduceLoadTestObject<3>, &ProduceLoadTestObject<4>, &ProduceLoadTestObject<5> };
int s_FactoriesInUse = 0;
} // namespace

LoadTestClass::LoadTestClass(ClassIDType classID)
    : m_ClassID(classID)
{
    Object::RTTI* rtti = Object::ClassIDToRTTI(classID);
    m_PreviousFactory = rtti->factory;
    s_ProducedClassIDs[s_FactoriesInUse] = classID;
    rtti->factory = kFactories[s_FactoriesInUse++];
}

LoadTestClass::~LoadTestClass()
{
    Object::ClassIDToRTTI(m_ClassID)->factory = m_PreviousFactory;
    --s_FactoriesInUse;
}

void PersistentManagerTest::SetUp()
{
    TemporaryFolderTest::SetUp();
    PrepareSerialTestObjects();
    InitPathNamePersistentManager(2);
    LoadTestObject::s_DereferenceWhileReading = false;
    LoadTestObject::s_AwakeOrder.clear();
    m_InstanceIDCounterAtSetUp = Object::GetInstanceIDCounterForTests();
}

void PersistentManagerTest::TearDown()
{
    Manager().IntegrateAllThreadedObjects();
    UnloadFileObjects();
    CleanupPersistentManager();
    // The manager's clean-up stops what serialization shares with other tests.
    EnsureSerializationStatics();

    // Run-time ids count down from the counter: an object below it that is still alive was made by
    // the test and outlives it. A test that rewinds the counter hands that id out again and its
    // tear-down drops the leftover from the registry without freeing it.
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDObject, objects);
    for (Object* object : objects)
        EXPECT_GE(object->GetInstanceID(), m_InstanceIDCounterAtSetUp)
            << "the test left a " << object->GetClassName() << " alive";
}

void PersistentManagerTest::UnloadFileObjects()
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(kClassIDObject, objects);
    for (Object* object : objects)
        if (object->GetInstanceID() > 0)
            UnloadObject(object);
}

std::string PersistentManagerTest::WriteFile(const std::string& name, const dynamic_array<uint8_t>& bytes)
{
    const std::string path = Path(name);
    EXPECT_TRUE(LoadingFixtures::WriteBytes(bytes, path));
    return path;
}

std::string PersistentManagerTest::WriteEmptyObjects(
    const std::string& name, const std::vector<LoadingFixtures::EmptyObject>& objects)
{
    return WriteFile(name, LoadingFixtures::BuildEmptyObjectsFile(objects));
}

std::string PersistentManagerTest::WriteLoadTestObjects(
    const std::string& name, const std::vector<StoredEntry>& entries, const std::vector<std::string>& externals)
{
    SerializedFileWriter writer;
    writer.SetTypeTreesEnabled(false);
    for (const std::string& external : externals)
        writer.AddExternal(external.c_str());
    for (StoredEntry entry : entries)
        writer.AddObject(entry.localID, entry.classID, entry.data, "LoadTestObject");
    return WriteFile(name, writer.Build());
}
