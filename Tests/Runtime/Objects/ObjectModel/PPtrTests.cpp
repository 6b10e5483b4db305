#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
// Three table classes with their table bases in C++ too, so a resolved pointer has its real type.
template<int kID, class Base>
class StandIn : public Base
{
public:
    StandIn(MemLabelIdentifier label, ObjectCreationMode mode)
        : Base(label, mode)
    {
    }
    static ClassIDType GetClassIDStatic() { return kID; }
    ClassIDType GetClassIDVirtualInternal() const override { return kID; }
};
typedef StandIn<kClassIDTexture, TableObjectBase> TextureStandIn;
typedef StandIn<kClassIDTexture2D, TextureStandIn> Texture2DStandIn;
typedef StandIn<kClassIDCubemap, Texture2DStandIn> CubemapStandIn;

// Records the fields a reference transfers, or plays them back when reading.
class FieldTransfer
{
public:
    FieldTransfer(bool reading, int flags)
        : m_Reading(reading)
        , m_Flags(flags)
    {
    }
    bool IsReading() const { return m_Reading; }
    bool IsWriting() const { return !m_Reading; }
    int GetFlags() const { return m_Flags; }
    void Transfer(int32_t& value, const char* name, int) { Field(value, name); }
    void Transfer(int64_t& value, const char* name, int) { Field(value, name); }

    std::vector<std::pair<std::string, int64_t>> m_Fields;
    size_t m_Next = 0;

private:
    template<class T>
    void Field(T& value, const char* name)
    {
        if (m_Reading)
            value = static_cast<T>(m_Fields.at(m_Next++).second);
        else
            m_Fields.emplace_back(name, value);
    }
    bool m_Reading;
    int m_Flags;
};

class PPtrTest : public testing::Test
{
protected:
    void SetUp() override { RegisterClassTableForTests(); }
    void TearDown() override
    {
        for (Object* object : m_Objects)
            DestroySingleObject(object);
    }
    Object* Make(ClassIDType classID)
    {
        m_Objects.push_back(ProduceTableObject(classID));
        return m_Objects.back();
    }
    template<class T>
    T* MakeStandIn()
    {
        T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(object);
        m_Objects.push_back(object);
        return object;
    }
    std::vector<Object*> m_Objects;
    FakePersistentObjectProvider m_Files;
};

TEST_F(PPtrTest, ResolvesThroughTheIdMapThenThePersistentManager)
{
    Object* material = Make(kClassIDMaterial);
    PPtr<Object> live(material->GetInstanceID());
    EXPECT_EQ(material, live.Resolve());
    EXPECT_TRUE(live.IsValid());

    // A destroyed runtime object resolves to null and never reaches the persistent manager.
    PPtr<Object> destroyed(Make(kClassIDMesh)->GetInstanceID());
    DestroySingleObject(m_Objects.back());
    m_Objects.pop_back();
    EXPECT_EQ(nullptr, destroyed.Resolve());
    EXPECT_TRUE(m_Files.m_ReadRequests.empty());

    // An asset that is not in memory is loaded again.
    m_Files.AddLoadableObject(7000, kClassIDMesh);
    PPtr<Object> asset(7000);
    Object* loaded = asset.Resolve();
    ASSERT_NE(nullptr, loaded);
    m_Objects.push_back(loaded);
    EXPECT_EQ(loaded, Object::IDToPointer(7000));
    EXPECT_EQ(loaded, asset.Resolve());
    EXPECT_EQ(std::vector<int>({ 7000 }), m_Files.m_ReadRequests) << "the second use is a map hit";

    EXPECT_EQ(nullptr, PPtr<Object>().Resolve());
    EXPECT_EQ(nullptr, PPtr<Object>(7002).Resolve());
}

TEST_F(PPtrTest, ResolutionAnswersNullForAnObjectOfAnotherClass)
{
    Object* material = Make(kClassIDMaterial);
    Object* texture = MakeStandIn<Texture2DStandIn>();
    Object* cubemap = MakeStandIn<CubemapStandIn>();
    struct Case
    {
        const char* what;
        Object* object;
        Object* expected;
    };
    const Case cases[] = {
        { "its own class", texture, texture },
        { "a derived class", cubemap, cubemap },
        { "another class", material, nullptr },
    };
    for (const Case& row : cases)
    {
        ConsoleCapture console;
        PPtr<Texture2DStandIn> reference(row.object->GetInstanceID());
        EXPECT_EQ(row.expected, static_cast<Object*>(reference.Resolve())) << row.what;
        EXPECT_EQ(row.expected != nullptr, reference.IsValid()) << row.what;
        EXPECT_EQ(row.expected == nullptr, console.Contains("names an object of class Material")) << row.what;
    }

    // A base class takes every class below it; a subclass not its base.
    EXPECT_EQ(cubemap, static_cast<Object*>(PPtr<TextureStandIn>(cubemap->GetInstanceID()).Resolve()));
    EXPECT_EQ(nullptr, static_cast<Object*>(PPtr<CubemapStandIn>(texture->GetInstanceID()).Resolve()));
    // A reference to Object takes any object, and the dynamic cast still checks on its own.
    EXPECT_EQ(material, PPtr<Object>(material->GetInstanceID()).Resolve());
    EXPECT_EQ(nullptr, dynamic_pptr_cast<Texture2DStandIn>(PPtr<Object>(material->GetInstanceID())));
    EXPECT_EQ(nullptr, dynamic_pptr_cast<Texture2DStandIn>(static_cast<Object*>(nullptr)));
}

TEST_F(PPtrTest, AWrongClassIsReportedOncePerObjectAndClass)
{
    Object* material = Make(kClassIDMaterial);
    ConsoleCapture console;
    PPtr<Texture2DStandIn> reference(material->GetInstanceID());
    for (int use = 0; use < 3; ++use)
        EXPECT_EQ(nullptr, reference.Resolve());
    EXPECT_EQ(1, console.Count("A reference to a Texture2D names an object of class Material"));
    // The same object behind a reference of another class is another fault.
    EXPECT_EQ(nullptr, static_cast<Object*>(PPtr<CubemapStandIn>(material->GetInstanceID()).Resolve()));
    EXPECT_EQ(1, console.Count("A reference to a Cubemap names an object of class Material"));
}

TEST_F(PPtrTest, TheTableTreeAgreesWithTheRegistryForEveryPairOfClasses)
{
    for (int derived = 0; derived < GetClassTableCount(); ++derived)
        for (int base = 0; base < GetClassTableCount(); ++base)
        {
            const ClassIDType classID = GetClassTable()[derived].classID;
            const ClassIDType baseClassID = GetClassTable()[base].classID;
            ASSERT_EQ(Object::IsDerivedFromClassID(classID, baseClassID), IsClassInTableTree(classID, baseClassID))
                << GetClassTable()[derived].name << " from " << GetClassTable()[base].name;
        }
    EXPECT_FALSE(IsClassInTableTree(7, kClassIDObject)) << "an id without a row";
    EXPECT_FALSE(IsClassInTableTree(kClassIDObject, -1));
    EXPECT_FALSE(IsClassInTableTree(kMaxClassID, kMaxClassID));
}

TEST_F(PPtrTest, AvailabilityAndThreadedLookupsNeverLoad)
{
    Object* mesh = Make(kClassIDMesh);
    m_Files.AddLoadableObject(7100, kClassIDMesh);
    EXPECT_TRUE(IsObjectAvailable(mesh->GetInstanceID()));
    EXPECT_TRUE(IsObjectAvailable(7100));
    EXPECT_FALSE(IsObjectAvailable(7102));

    EXPECT_EQ(mesh, InstanceIDToObjectPartiallyLoadedThreadSafe(mesh->GetInstanceID(), true));
    EXPECT_EQ(nullptr, InstanceIDToObjectPartiallyLoadedThreadSafe(7100, true));
    Object* preallocated = PreallocateObjectFromPersistentManager(7100, true);
    ASSERT_NE(nullptr, preallocated);
    EXPECT_EQ(preallocated, InstanceIDToObjectPartiallyLoadedThreadSafe(7100, true));
    EXPECT_EQ(nullptr, Object::IDToPointer(7100)) << "integration registers it, not the loading thread";
    EXPECT_TRUE(m_Files.m_ReadRequests.empty());
    delete_object_internal_step2(preallocated);
}

TEST_F(PPtrTest, TransferWritesAndReadsTheTwelveByteForm)
{
    m_Files.AddFileRecord(7200, LocalSerializedObjectIdentifier { 2, 55 });
    Object* runtime = Make(kClassIDMesh);

    struct Case
    {
        int instanceID;
        int flags;
        int32_t fileID;
        int64_t pathID;
    };
    const Case cases[] = {
        { 0, 0, 0, 0 }, { 0, kReadWriteFromSerializedFile, 0, 0 }, { 7200, 0, 7200, 0 },
        { 7200, kReadWriteFromSerializedFile, 2, 55 },
        { runtime->GetInstanceID(), kReadWriteFromSerializedFile, 0, 0 }, // no file holds it
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.instanceID);
        FieldTransfer writer(false, c.flags);
        PPtr<Object> reference(c.instanceID);
        reference.Transfer(writer);
        ASSERT_EQ(2u, writer.m_Fields.size());
        EXPECT_EQ("m_FileID", writer.m_Fields[0].first);
        EXPECT_EQ(c.fileID, writer.m_Fields[0].second);
        EXPECT_EQ("m_PathID", writer.m_Fields[1].first);
        EXPECT_EQ(c.pathID, writer.m_Fields[1].second);
    }

    FieldTransfer reader(true, kReadWriteFromSerializedFile);
    reader.m_Fields = { { "m_FileID", 2 }, { "m_PathID", 55 }, { "m_FileID", 2 }, { "m_PathID", 0 } };
    PPtr<Object> converted(99);
    converted.Transfer(reader);
    EXPECT_EQ(7200, converted.GetInstanceID());
    converted.Transfer(reader);
    EXPECT_EQ(0, converted.GetInstanceID()) << "path id 0 is null whatever the file index";

    FieldTransfer plain(true, 0);
    plain.m_Fields = { { "m_FileID", -42 }, { "m_PathID", 12345 } };
    converted.Transfer(plain);
    EXPECT_EQ(-42, converted.GetInstanceID());
}

TEST_F(PPtrTest, ImmediatePtrResolvesWhenRead)
{
    Object* mesh = Make(kClassIDMesh);
    FieldTransfer reader(true, 0);
    reader.m_Fields = { { "m_FileID", mesh->GetInstanceID() }, { "m_PathID", 0 } };
    ImmediatePtr<Object> immediate;
    immediate.Transfer(reader);
    EXPECT_EQ(mesh, immediate.GetPointer());
    EXPECT_EQ(mesh->GetInstanceID(), immediate.GetInstanceID());
    EXPECT_EQ(0, ImmediatePtr<Object>().GetInstanceID());

    // Read on the loading thread, the object is preallocated rather than loaded.
    m_Files.AddLoadableObject(7300, kClassIDMesh);
    m_Files.AddFileRecord(7300, LocalSerializedObjectIdentifier { 0, 9 });
    FieldTransfer threaded(true, kReadWriteFromSerializedFile | kThreadedSerialization);
    threaded.m_Fields = { { "m_FileID", 0 }, { "m_PathID", 9 } };
    ImmediatePtr<Object> pending;
    pending.Transfer(threaded);
    ASSERT_NE(nullptr, pending.GetPointer());
    EXPECT_EQ(7300, pending.GetInstanceID());
    EXPECT_TRUE(m_Files.m_ReadRequests.empty());
    delete_object_internal_step2(pending.GetPointer());
}
} // namespace
