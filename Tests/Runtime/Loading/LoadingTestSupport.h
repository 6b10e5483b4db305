#pragma once

#include "Runtime/Loading/PersistentManager.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Tools/DataWriter/LoadingFixtures.h"
#include "Tools/DataWriter/StoredObjects.h"

#include "Tests/Helpers/TemporaryFolderTest.h"

#include <string>
#include <vector>

// An object with a number and two references, produced for a class id of the table while a
// LoadTestClass is alive (it takes over that class's factory). It records how it was read and
// awakened, and can dereference its plain reference while it is being read. It is a named object
// in C++ too, so a reference typed as one may really point at it when its class id says so.
class LoadTestObject : public NamedObject
{
public:
    LoadTestObject(MemLabelIdentifier label, ObjectCreationMode mode)
        : NamedObject(label, mode)
    {
    }
    ~LoadTestObject() override;
    ClassIDType GetClassIDVirtualInternal() const override { return m_ClassID; }
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AwakeFromLoadThreaded() override { ++m_ThreadedAwakes; }

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Number, "m_Number");
        transfer.Transfer(m_Plain, "m_Plain");
        transfer.Transfer(m_Immediate, "m_Immediate");
        transfer.Transfer(m_ImmediateNamed, "m_ImmediateNamed");
        if (transfer.IsReading() && s_DereferenceWhileReading && m_Plain.GetInstanceID() != 0)
        {
            m_DereferencedWhileReading = true;
            m_DereferenceResult = m_Plain.Resolve();
        }
    }

    ClassIDType m_ClassID = kClassIDObject;
    int m_Number = 0;
    PPtr<Object> m_Plain;
    ImmediatePtr<Object> m_Immediate;
    ImmediatePtr<NamedObject> m_ImmediateNamed; // of a class below NamedObject only
    int m_ThreadedAwakes = 0;
    int m_Awakes = 0;
    int m_LastAwakeMode = -1;
    bool m_DereferencedWhileReading = false;
    Object* m_DereferenceResult = nullptr;

    static bool s_DereferenceWhileReading;
    // Instance ids in the order they were awakened; numbers in the order objects were destroyed.
    static std::vector<int> s_AwakeOrder;
    static std::vector<int> s_DestroyedNumbers;
};

// What a LoadTestObject stores.
struct StoredLoadTestObject
{
    DECLARE_SERIALIZE(LoadTestObject)
    int m_Number = 0;
    StoredReference m_Plain;
    StoredReference m_Immediate;
    StoredReference m_ImmediateNamed;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Number, "m_Number");
        transfer.Transfer(m_Plain, "m_Plain");
        transfer.Transfer(m_Immediate, "m_Immediate");
        transfer.Transfer(m_ImmediateNamed, "m_ImmediateNamed");
    }
};

// Makes the class id produce LoadTestObjects while it lives.
class LoadTestClass
{
public:
    explicit LoadTestClass(ClassIDType classID);
    ~LoadTestClass();

private:
    ClassIDType m_ClassID;
    Object::FactoryFunction* m_PreviousFactory;
};

// A test with a fresh persistent manager over files in its own folder. Everything loaded from a
// file is unloaded and the manager destroyed after the test, which fails when an object the test
// made at run time is still alive then.
class PersistentManagerTest : public TemporaryFolderTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    PersistentManager& Manager() { return GetPersistentManager(); }
    // Writes the bytes as the named file of the folder and answers its path.
    std::string WriteFile(const std::string& name, const dynamic_array<uint8_t>& bytes);
    std::string WriteEmptyObjects(const std::string& name, const std::vector<LoadingFixtures::EmptyObject>& objects);
    // A file of LoadTestObjects (class of the entry) stored under the given local ids.
    struct StoredEntry
    {
        long long localID;
        int classID;
        StoredLoadTestObject data;
    };
    std::string WriteLoadTestObjects(const std::string& name, const std::vector<StoredEntry>& entries,
        const std::vector<std::string>& externals = {});
    // Unloads every object that has a file id (instance id above 0).
    static void UnloadFileObjects();

private:
    int m_InstanceIDCounterAtSetUp = 0;
};
