// A serialized file put together byte by byte, and single-field corruptions of it: each is
// refused when the file opens, before anything it names is allocated or read.
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/SerializedFile.h"

#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/SerializationTestSupport.h"

#include <cstring>
#include <string>

namespace
{
struct Thing
{
    DECLARE_SERIALIZE(Thing)
    int m_Value = 0;
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Value, "m_Value");
    }
};

// Appends little-endian numbers and remembers where each named field went.
class Bytes
{
public:
    size_t U8(uint8_t value) { return Put(&value, 1); }
    size_t I16(int16_t value) { return Put(&value, 2); }
    size_t U32(uint32_t value) { return Put(&value, 4); }
    size_t I64(int64_t value) { return Put(&value, 8); }
    size_t Text(const char* text) { return Put(text, strlen(text) + 1); }
    size_t Zeros(size_t count)
    {
        const size_t at = data.size();
        for (size_t i = 0; i < count; ++i)
            data.push_back(0);
        return at;
    }
    void Align4From(size_t base)
    {
        while ((data.size() - base) % 4 != 0)
            data.push_back(0);
    }
    void PutBigEndian(size_t at, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }

    dynamic_array<uint8_t> data;

private:
    size_t Put(const void* source, size_t size)
    {
        const size_t at = data.size();
        const uint8_t* bytes = static_cast<const uint8_t*>(source);
        data.insert(data.end(), bytes, bytes + size);
        return at;
    }
};

// Where the corruptions below write.
struct Fixture
{
    dynamic_array<uint8_t> bytes;
    size_t metadataSize, fileSize, dataOffset;
    size_t rootTypeName, childName, childType;
    size_t objectSize, scriptIndex, scriptFileIndex;
};

uint32_t CommonOffset(const char* literal)
{
    return 0x80000000u | static_cast<uint32_t>(literal - CommonString::BufferBegin);
}

// Version 15, little-endian: one type (43, "Thing" with an int "m_Value"), one object (local id
// 1) of it holding 1234, one script reference naming the one external file.
Fixture MakeFixture()
{
    Fixture f;
    Bytes b;
    f.metadataSize = b.U32(0);
    f.fileSize = b.U32(0);
    b.PutBigEndian(b.U32(0), 15);
    f.dataOffset = b.U32(0);
    b.U8(0); // little-endian
    b.Zeros(3);

    const size_t metadata = b.data.size();
    b.Text("5.3.4z4");
    b.U32(34);
    b.U8(1); // type trees follow
    b.U32(1);
    b.U32(43);
    b.Zeros(16); // type hash
    b.U32(2); // nodes
    b.U32(14); // "Thing\0m_Value\0"
    // root: version, depth, array flag, type, name, size, index, meta flags
    b.I16(1);
    b.U8(0);
    b.U8(0);
    f.rootTypeName = b.U32(0);
    b.U32(CommonOffset(CommonString::gLiteral_Base));
    b.U32(4);
    b.U32(0);
    b.U32(0);
    b.I16(1);
    b.U8(1);
    b.U8(0);
    f.childType = b.U32(0x80000000u | 222u); // "int"
    f.childName = b.U32(6);
    b.U32(4);
    b.U32(1);
    b.U32(0);
    b.Text("Thing");
    b.Text("m_Value");

    b.U32(1); // objects
    b.Align4From(metadata);
    b.I64(1);
    b.U32(0); // start
    f.objectSize = b.U32(4);
    b.U32(43); // type id
    b.I16(43); // class id
    f.scriptIndex = b.I16(0);
    b.U8(0); // not stripped

    b.U32(1); // script references
    f.scriptFileIndex = b.U32(1);
    b.Align4From(metadata);
    b.I64(11);

    b.U32(1); // externals
    b.Text("");
    b.Zeros(16);
    b.U32(0);
    b.Text("other.assets");
    b.Text("");

    const size_t metadataEnd = b.data.size();
    b.Align4From(0);
    const size_t data = b.data.size();
    b.U32(1234);

    b.PutBigEndian(f.metadataSize, static_cast<uint32_t>(metadataEnd - metadata));
    b.PutBigEndian(f.fileSize, static_cast<uint32_t>(b.data.size()));
    b.PutBigEndian(f.dataOffset, static_cast<uint32_t>(data));
    f.bytes = b.data;
    return f;
}

int Open(const dynamic_array<uint8_t>& bytes, int* value = nullptr, std::string* openError = nullptr)
{
    SerializedFile* file = VELTO_NEW(SerializedFile, kMemSerialization)();
    const int result = file->InitializeRead(VELTO_NEW(MemoryCacheReader, kMemFile)(bytes), 0);
    if (openError != nullptr)
        *openError = file->GetOpenError().c_str();
    if (result == 0 && value != nullptr)
    {
        Thing thing;
        bool changed = true;
        EXPECT_TRUE(file->ReadObject(1, thing, "Thing", &changed));
        EXPECT_FALSE(changed);
        *value = thing.m_Value;
    }
    file->Release();
    return result;
}

class SerializedFileCorruptionTest : public ::testing::Test
{
protected:
    void SetUp() override { EnsureSerializationStatics(); }
};
} // namespace

TEST_F(SerializedFileCorruptionTest, TheHandMadeFileOpensAndReads)
{
    int value = 0;
    std::string openError = "not asked";
    EXPECT_EQ(Open(MakeFixture().bytes, &value, &openError), 0);
    EXPECT_EQ(value, 1234);
    EXPECT_EQ(openError, "");
}

TEST_F(SerializedFileCorruptionTest, EachCorruptFieldIsRefused)
{
    const Fixture f = MakeFixture();
    const unsigned size = static_cast<unsigned>(f.bytes.size());
    const std::string typeTree
        = "The type tree of type 43 (type 1 of 1) has nodes whose levels or names do not make a tree";
    // Each row names what the open must log (these are all refused without a message) and the
    // reason it keeps for whoever reports the file's load error.
    struct Case
    {
        const char* what;
        size_t at;
        uint32_t value;
        bool bigEndian;
        const char* error;
        std::string reason;
    };
    const Case cases[] = {
        { "metadata size past the file", f.metadataSize, size, true, kNothingLogged,
            Format("The header's metadata size %u runs past its file size %u", size, size).c_str() },
        { "file size past the data", f.fileSize, size + 1, true, kNothingLogged,
            Format("The header's file size %u runs past the %u bytes there are", size + 1, size).c_str() },
        { "data offset past the file size", f.dataOffset, size + 4, true, kNothingLogged,
            Format("The header's data offset %u lies past its file size %u", size + 4, size).c_str() },
        { "type name outside the tree's buffer", f.rootTypeName, 14, false, kNothingLogged, typeTree },
        { "field name outside the common table", f.childName, 0x80000000u | 1043u, false, kNothingLogged, typeTree },
        { "type name far outside both buffers", f.childType, 0x7FFFFFF0u, false, kNothingLogged, typeTree },
        // The object's 4 bytes are the file's last.
        { "object data past the file", f.objectSize, 8, false, kNothingLogged,
            Format("The object at path id 1 (class 43) has its 8 bytes at %u, past the end of the object data at %u",
                size - 4, size)
                .c_str() },
        // The 16-bit script index shares its word with the stripped flag and a padding byte.
        { "script-type index past the table", f.scriptIndex, 1, false, kNothingLogged,
            "The object at path id 1 (class 43) names script 1; the file lists 1" },
        { "negative script-type index", f.scriptIndex, 0xFFFEu, false, kNothingLogged,
            "The object at path id 1 (class 43) names script -2; the file lists 1" },
        { "script reference naming a missing external", f.scriptFileIndex, 2, false, kNothingLogged,
            "Script reference 0 names external file 2; the file lists 1" },
    };
    for (const Case& c : cases)
    {
        dynamic_array<uint8_t> bytes = f.bytes;
        if (c.bigEndian)
        {
            for (int i = 0; i < 4; ++i)
                bytes[c.at + i] = static_cast<uint8_t>(c.value >> (24 - 8 * i));
        }
        else if (c.at == f.scriptIndex)
        {
            const int16_t index = static_cast<int16_t>(c.value);
            memcpy(&bytes[c.at], &index, 2);
        }
        else
        {
            memcpy(&bytes[c.at], &c.value, 4);
        }
        ConsoleCapture console;
        std::string reason;
        EXPECT_EQ(Open(bytes, nullptr, &reason), -1) << c.what;
        EXPECT_TRUE(console.Logged(c.error)) << c.what;
        EXPECT_EQ(reason, c.reason) << c.what;
    }
}

TEST_F(SerializedFileCorruptionTest, EveryShortenedMetadataIsRefused)
{
    // The header claims less metadata than the fields need: each number or string that would
    // reach past the claimed end fails the open, without a message.
    const Fixture f = MakeFixture();
    const uint32_t full
        = (uint32_t(f.bytes[0]) << 24) | (uint32_t(f.bytes[1]) << 16) | (uint32_t(f.bytes[2]) << 8) | f.bytes[3];
    for (uint32_t length = 0; length < full; ++length)
    {
        dynamic_array<uint8_t> bytes = f.bytes;
        for (int i = 0; i < 4; ++i)
            bytes[f.metadataSize + i] = static_cast<uint8_t>(length >> (24 - 8 * i));
        ConsoleCapture console;
        std::string reason;
        EXPECT_EQ(Open(bytes, nullptr, &reason), -1) << length;
        EXPECT_TRUE(console.Logged(kNothingLogged)) << length;
        // Cut anywhere, the file still says where it fell short.
        EXPECT_FALSE(reason.empty()) << length;
    }
}
