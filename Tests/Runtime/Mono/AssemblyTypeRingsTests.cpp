// The chains of types an assembly's rows make: a chain that comes back to where it started (which
// the runtime would follow for good) is named by the row that closes it; chains a compiler writes,
// however they mention a class inside its own chain, pass.
#include "Runtime/Mono/AssemblyImageFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace AssemblyImage;

namespace
{
// Columns, counted from 0.
const int kTypeRefScope = 0, kTypeRefName = 1;
const int kTypeDefName = 1, kTypeDefNamespace = 2, kTypeDefExtends = 3;
const int kExportedName = 2, kExportedImplementation = 4;
const int kGenericNumber = 0, kGenericOwner = 2, kGenericName = 3;

// Coded indices.
uint32_t TypeDefIndex(uint32_t row)
{
    return row << 2;
}
uint32_t TypeRefIndex(uint32_t row)
{
    return (row << 2) | 1;
}
uint32_t TypeSpecIndex(uint32_t row)
{
    return (row << 2) | 2;
}
uint32_t ClassOwner(uint32_t row)
{
    return row << 1;
}
uint32_t MethodOwner(uint32_t row)
{
    return (row << 1) | 1;
}
void WriteLittleEndian(uint8_t* at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A table stream of a few rows in each table a chain goes through, all indices two bytes wide,
// over a string heap of one-letter names and a blob heap of type specifications: 1, an instance
// of class 1 over class 2; 2, one of class 2 over class 1; 3, the class's parameter 0; 4, its
// parameter 1; 5, the method's parameter 0; 6, its parameter 1. Every row starts zeroed.
class TypeTables
{
public:
    static const uint32_t kTypes = 4;

    TypeTables()
    {
        const int tables[] = { kModule, kTypeRef, kTypeDef, kField, kMethodDef, kInterfaceImpl, kTypeSpec,
            kExportedType, kNestedClass, kGenericParam, kGenericParamConstraint };
        uint64_t valid = 0;
        for (int table : tables)
            valid |= 1ull << table;
        m_Stream.assign(24, 0);
        m_Stream[4] = 2;
        for (int i = 0; i < 8; ++i)
            m_Stream[8 + i] = static_cast<uint8_t>(valid >> (8 * i));
        for (int table : tables)
        {
            const uint32_t rows = table == kTypeDef ? kTypes : table == kModule || table == kMethodDef ? 1 : 3;
            for (int i = 0; i < 4; ++i)
                m_Stream.push_back(static_cast<uint8_t>(rows >> (8 * i)));
            m_Rows += rows;
        }
        m_Stream.resize(m_Stream.size() + m_Rows * 32, 0);
        m_Metadata.strings = { m_Strings, sizeof(m_Strings) };
        m_Metadata.blobs = { m_Blobs, sizeof(m_Blobs) };
        m_Fault = PlaceTables(m_Stream.data(), static_cast<uint32_t>(m_Stream.size()), m_Metadata);
        for (uint32_t type = 0; type < kTypes; ++type)
        {
            Write(kTypeDef, type, kTypeDefName, 1 + 2 * type);
            Write(kTypeDef, type, kTypeDefNamespace, type == 0 ? 9 : 0);
        }
        for (uint32_t row = 0; row < 3; ++row)
        {
            Write(kTypeRef, row, kTypeRefName, 11 + 2 * row);
            Write(kExportedType, row, kExportedName, 11 + 2 * row);
            Write(kGenericParam, row, kGenericName, 17 + 2 * row);
        }
    }
    const std::string& Fault() const { return m_Fault; }
    const Metadata& Tables() const { return m_Metadata; }

    void Write(int table, uint32_t row, int column, uint32_t value)
    {
        uint8_t* at = m_Stream.data() + (m_Metadata.tableData[table] - m_Stream.data())
            + row * m_Metadata.rowSize[table] + m_Metadata.columnOffset[table][column];
        for (uint8_t i = 0; i < m_Metadata.columnSize[table][column]; ++i)
            at[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    // A type specification row (from 0) holding one of the blobs above (from 1).
    void Spec(uint32_t row, uint32_t blob) { Write(kTypeSpec, row, 0, kBlobOffsets[blob]); }
    void Nest(uint32_t row, uint32_t nested, uint32_t enclosing)
    {
        Write(kNestedClass, row, 0, nested);
        Write(kNestedClass, row, 1, enclosing);
    }
    void Implement(uint32_t row, uint32_t type, uint32_t implemented)
    {
        Write(kInterfaceImpl, row, 0, type);
        Write(kInterfaceImpl, row, 1, implemented);
    }
    // Generic parameter rows 1 and 2 of the class or the method (from 1), numbered 0 and 1.
    void Parameters(uint32_t owner)
    {
        for (uint32_t row = 0; row < 2; ++row)
        {
            Write(kGenericParam, row, kGenericNumber, row);
            Write(kGenericParam, row, kGenericOwner, owner);
        }
    }
    void Constrain(uint32_t row, uint32_t parameter, uint32_t constraint)
    {
        Write(kGenericParamConstraint, row, 0, parameter);
        Write(kGenericParamConstraint, row, 1, constraint);
    }

private:
    static constexpr uint32_t kBlobOffsets[7] = { 0, 1, 6, 11, 14, 17, 20 };
    const uint8_t m_Strings[23]
        = { 0, 'A', 0, 'B', 0, 'C', 0, 'D', 0, 'N', 0, 'R', 0, 'S', 0, 'Q', 0, 'T', 0, 'U', 0, 'V', 0 };
    const uint8_t m_Blobs[23] = { 0, 4, 0x15, 0x12, 0x04, 0x01, 4, 0x15, 0x12, 0x08, 0x01, 2, 0x13, 0x00, 2, 0x13, 0x01,
        2, 0x1E, 0x00, 2, 0x1E, 0x01 };
    std::vector<uint8_t> m_Stream;
    uint32_t m_Rows = 0;
    Metadata m_Metadata;
    std::string m_Fault;
};

struct RingCase
{
    const char* what;
    std::function<void(TypeTables&)> make;
    const char* fault; // empty when every chain ends
};

const std::vector<RingCase>& RingCases()
{
    static const std::vector<RingCase> s_Cases = {
        // The damaged engine assembly's one changed byte.
        { "a class nested in itself", [](TypeTables& t) { t.Nest(0, 1, 1); },
            "row 1 of the NestedClass table nests the class N.A in itself" },
        { "three classes nested in a ring",
            [](TypeTables& t)
            {
                t.Nest(0, 1, 2);
                t.Nest(1, 2, 3);
                t.Nest(2, 3, 1);
            },
            "row 3 of the NestedClass table nests the class C in a class nested in it, a ring of 3 classes" },
        { "a chain of nested classes that ends",
            [](TypeTables& t)
            {
                t.Nest(0, 1, 2);
                t.Nest(1, 2, 3);
                t.Nest(2, 3, 4);
            },
            "" },
        { "a class derived from itself", [](TypeTables& t) { t.Write(kTypeDef, 1, kTypeDefExtends, TypeDefIndex(2)); },
            "row 2 of the TypeDef table derives the type B from itself" },
        { "two classes derived from each other",
            [](TypeTables& t)
            {
                t.Write(kTypeDef, 0, kTypeDefExtends, TypeDefIndex(2));
                t.Write(kTypeDef, 1, kTypeDefExtends, TypeDefIndex(1));
            },
            "row 2 of the TypeDef table derives the type B from a type deriving from it, a ring of 2 types" },
        { "a class derived from an instance of itself",
            [](TypeTables& t)
            {
                t.Spec(0, 1);
                t.Write(kTypeDef, 0, kTypeDefExtends, TypeSpecIndex(1));
            },
            "row 1 of the TypeDef table derives the type N.A from itself" },
        { "a class derived from an instance of another over itself, which derives from a reference",
            [](TypeTables& t)
            {
                t.Spec(0, 2);
                t.Write(kTypeDef, 0, kTypeDefExtends, TypeSpecIndex(1));
                t.Write(kTypeDef, 1, kTypeDefExtends, TypeRefIndex(1));
            },
            "" },
        { "a nested class derived from the class it is nested in",
            [](TypeTables& t)
            {
                t.Nest(0, 2, 1);
                t.Write(kTypeDef, 1, kTypeDefExtends, TypeDefIndex(1));
            },
            "" },
        { "two interfaces implementing each other",
            [](TypeTables& t)
            {
                t.Implement(0, 3, TypeDefIndex(4));
                t.Implement(1, 4, TypeDefIndex(3));
            },
            "row 2 of the InterfaceImpl table makes the type D implement a type deriving from it, a ring of 2 types" },
        { "a class implementing an interface that derives from it",
            [](TypeTables& t)
            {
                t.Write(kTypeDef, 2, kTypeDefExtends, TypeDefIndex(1));
                t.Implement(0, 1, TypeDefIndex(3));
            },
            "row 3 of the TypeDef table derives the type C from a type deriving from it, a ring of 2 types" },
        { "an interface implementing an instance of itself",
            [](TypeTables& t)
            {
                t.Spec(0, 1);
                t.Implement(0, 1, TypeSpecIndex(1));
            },
            "row 1 of the InterfaceImpl table makes the type N.A implement itself" },
        { "classes implementing interfaces over themselves",
            [](TypeTables& t)
            {
                t.Spec(0, 1);
                t.Spec(1, 2);
                t.Implement(0, 2, TypeSpecIndex(1));
                t.Implement(1, 3, TypeSpecIndex(2));
                t.Implement(2, 3, TypeRefIndex(1));
            },
            "" },
        { "a type reference nested in itself", [](TypeTables& t) { t.Write(kTypeRef, 1, kTypeRefScope, (2 << 2) | 3); },
            "row 2 of the TypeRef table names the type S as nested in itself" },
        { "type references nested in a ring",
            [](TypeTables& t)
            {
                t.Write(kTypeRef, 0, kTypeRefScope, (2 << 2) | 3);
                t.Write(kTypeRef, 1, kTypeRefScope, (1 << 2) | 3);
            },
            "row 2 of the TypeRef table names the type S as nested in a type nested in it, a ring of 2 references" },
        { "exported types nested in a ring",
            [](TypeTables& t)
            {
                t.Write(kExportedType, 0, kExportedImplementation, (2 << 2) | 2);
                t.Write(kExportedType, 1, kExportedImplementation, (3 << 2) | 2);
                t.Write(kExportedType, 2, kExportedImplementation, (1 << 2) | 2);
            },
            "row 3 of the ExportedType table exports the type Q as nested in a type nested in it, a ring of 3 "
            "exported types" },
        { "a class's type parameter constrained by itself",
            [](TypeTables& t)
            {
                t.Parameters(ClassOwner(1));
                t.Spec(0, 3);
                t.Constrain(0, 1, TypeSpecIndex(1));
            },
            "row 1 of the GenericParamConstraint table constrains the generic parameter T by itself" },
        { "a method's type parameters constraining each other",
            [](TypeTables& t)
            {
                t.Parameters(MethodOwner(1));
                t.Spec(0, 5);
                t.Spec(1, 6);
                t.Constrain(0, 1, TypeSpecIndex(2));
                t.Constrain(1, 2, TypeSpecIndex(1));
            },
            "row 2 of the GenericParamConstraint table constrains the generic parameter U by a parameter it "
            "constrains, a ring of 2 parameters" },
        { "a class's parameter constrained by another and by a class",
            [](TypeTables& t)
            {
                t.Parameters(ClassOwner(1));
                t.Spec(0, 4);
                t.Constrain(0, 1, TypeSpecIndex(1));
                t.Constrain(1, 2, TypeDefIndex(2));
            },
            "" },
        // A method's parameter numbers are no class parameter's: MVAR 0 names the method's own.
        { "a class's parameter constrained by a method's parameter of the same number",
            [](TypeTables& t)
            {
                t.Parameters(ClassOwner(1));
                t.Spec(0, 5);
                t.Constrain(0, 1, TypeSpecIndex(1));
            },
            "" },
    };
    return s_Cases;
}
} // namespace

TEST(AssemblyTypeRings, EachRingIsNamedByTheRowThatClosesIt)
{
    for (const RingCase& ringCase : RingCases())
    {
        TypeTables tables;
        ASSERT_EQ("", tables.Fault());
        ASSERT_EQ("", CheckTypeRings(tables.Tables())) << "before " << ringCase.what;
        ringCase.make(tables);
        EXPECT_EQ(ringCase.fault, CheckTypeRings(tables.Tables())) << ringCase.what;
    }
}

TEST(AssemblyTypeRings, AChainAsLongAsItsTableEndsOrIsNamed)
{
    // Every class nested in the next: the walk keeps its path on the heap, not the native stack.
    const uint32_t kClasses = 200000;
    std::vector<uint8_t> stream(24, 0);
    stream[4] = 2;
    const uint64_t valid = (1ull << kModule) | (1ull << kTypeDef) | (1ull << kNestedClass);
    for (int i = 0; i < 8; ++i)
        stream[8 + i] = static_cast<uint8_t>(valid >> (8 * i));
    for (uint32_t rows : { 1u, kClasses, kClasses - 1 })
        for (int i = 0; i < 4; ++i)
            stream.push_back(static_cast<uint8_t>(rows >> (8 * i)));
    stream.resize(stream.size() + 64 + kClasses * 32, 0);
    Metadata metadata;
    const uint8_t noName[1] = { 0 };
    metadata.strings = { noName, 1 };
    ASSERT_EQ("", PlaceTables(stream.data(), static_cast<uint32_t>(stream.size()), metadata));
    ASSERT_EQ(8u, metadata.rowSize[kNestedClass]) << "four-byte type indices";
    uint8_t* nesting = stream.data() + (metadata.tableData[kNestedClass] - stream.data());
    for (uint32_t row = 0; row + 1 < kClasses; ++row)
    {
        WriteLittleEndian(nesting + row * 8, row + 1);
        WriteLittleEndian(nesting + row * 8 + 4, row + 2);
    }
    EXPECT_EQ("", CheckTypeRings(metadata));
    // The last class but one nested in the first closes the chain into a ring.
    WriteLittleEndian(nesting + (kClasses - 2) * 8 + 4, 1);
    EXPECT_NE(std::string::npos, CheckTypeRings(metadata).find("a ring of 199999 classes")) << CheckTypeRings(metadata);
}
