#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace
{
class Texture2DStandIn : public Object
{
public:
    static ClassIDType GetClassIDStatic() { return kClassIDTexture2D; }
};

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

TEST_F(PPtrTest, OnlyTheCastChecksTheClass)
{
    Object* material = Make(kClassIDMaterial);
    // The reference names the material whatever its type says; only the cast looks at the class.
    // (Resolving it as a Texture2D would hand out a wrongly typed pointer, so it is not done here.)
    PPtr<Texture2DStandIn> wrong(material->GetInstanceID());
    EXPECT_EQ(material, InstanceIDToObject(wrong.GetInstanceID()));
    EXPECT_EQ(nullptr, dynamic_pptr_cast<Texture2DStandIn>(wrong));
    EXPECT_EQ(nullptr, dynamic_pptr_cast<Texture2DStandIn>(material));

    typedef TableObject<kClassIDCubemap> Cubemap;
    Object* cubemap = Make(kClassIDCubemap);
    EXPECT_EQ(static_cast<Object*>(cubemap),
        static_cast<Object*>(dynamic_pptr_cast<Cubemap>(PPtr<Object>(cubemap->GetInstanceID()))));
    EXPECT_EQ(nullptr, dynamic_pptr_cast<Cubemap>(material));
    EXPECT_EQ(nullptr, dynamic_pptr_cast<Texture2DStandIn>(static_cast<Object*>(nullptr)));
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
