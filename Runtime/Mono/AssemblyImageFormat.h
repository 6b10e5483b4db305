#pragma once

// The parts of a managed assembly's image that its check walks, shared by the checks of the
// headers, the metadata tables and the signatures. Table numbers, column kinds and coded indices
// are those of the CLI metadata format.
#include <cstdint>
#include <string>
#include <vector>

namespace AssemblyImage
{
enum Table
{
    kModule = 0x00,
    kTypeRef = 0x01,
    kTypeDef = 0x02,
    kFieldPtr = 0x03,
    kField = 0x04,
    kMethodPtr = 0x05,
    kMethodDef = 0x06,
    kParamPtr = 0x07,
    kParam = 0x08,
    kInterfaceImpl = 0x09,
    kMemberRef = 0x0A,
    kConstant = 0x0B,
    kCustomAttribute = 0x0C,
    kFieldMarshal = 0x0D,
    kDeclSecurity = 0x0E,
    kClassLayout = 0x0F,
    kFieldLayout = 0x10,
    kStandAloneSig = 0x11,
    kEventMap = 0x12,
    kEventPtr = 0x13,
    kEvent = 0x14,
    kPropertyMap = 0x15,
    kPropertyPtr = 0x16,
    kProperty = 0x17,
    kMethodSemantics = 0x18,
    kMethodImpl = 0x19,
    kModuleRef = 0x1A,
    kTypeSpec = 0x1B,
    kImplMap = 0x1C,
    kFieldRVA = 0x1D,
    kEncLog = 0x1E,
    kEncMap = 0x1F,
    kAssembly = 0x20,
    kAssemblyProcessor = 0x21,
    kAssemblyOS = 0x22,
    kAssemblyRef = 0x23,
    kAssemblyRefProcessor = 0x24,
    kAssemblyRefOS = 0x25,
    kFile = 0x26,
    kExportedType = 0x27,
    kManifestResource = 0x28,
    kNestedClass = 0x29,
    kGenericParam = 0x2A,
    kMethodSpec = 0x2B,
    kGenericParamConstraint = 0x2C,
    kTableCount = 0x2D
};

// The element types of signatures, which are also the types of constants.
enum ElementType : uint8_t
{
    kElementVoid = 0x01,
    kElementBoolean = 0x02,
    kElementUInt64 = 0x0B,
    kElementDouble = 0x0D,
    kElementString = 0x0E,
    kElementPointer = 0x0F,
    kElementByRef = 0x10,
    kElementValueType = 0x11,
    kElementClass = 0x12,
    kElementVar = 0x13,
    kElementArray = 0x14,
    kElementGenericInstance = 0x15,
    kElementTypedByRef = 0x16,
    kElementIntPtr = 0x18,
    kElementUIntPtr = 0x19,
    kElementFunctionPointer = 0x1B,
    kElementObject = 0x1C,
    kElementSZArray = 0x1D,
    kElementMethodVar = 0x1E,
    kElementRequiredModifier = 0x1F,
    kElementOptionalModifier = 0x20,
    kElementSentinel = 0x41,
    kElementPinned = 0x45
};

// The most columns a table has (the Assembly and AssemblyRef tables).
const int kMaxColumns = 9;

struct Heap
{
    const uint8_t* data = nullptr;
    uint32_t size = 0;
};

// The metadata streams of an image and where each table's rows lie in the table stream.
struct Metadata
{
    Heap strings;
    Heap userStrings;
    Heap blobs;
    Heap guids;
    bool wideStrings = false;
    bool wideGuids = false;
    bool wideBlobs = false;
    uint32_t rows[kTableCount] = {};
    const uint8_t* tableData[kTableCount] = {};
    uint32_t rowSize[kTableCount] = {};
    uint8_t columnOffset[kTableCount][kMaxColumns] = {};
    uint8_t columnSize[kTableCount][kMaxColumns] = {};
};

// A section of the image: where its bytes lie in the file and at which address it is mapped.
struct Section
{
    uint32_t virtualAddress;
    uint32_t rawSize;
    uint32_t rawOffset;
};

// Reads an image's headers down to its metadata streams and places its tables, without checking
// the rows; empty, or the fault.
std::string ReadMetadata(const void* data, size_t size, Metadata& metadata);
// The name of a table of the compressed form; null for the tables only the uncompressed form has.
const char* TableName(int table);
// "row N of the T table" and the fault (row counted from 0), for the errors about one row.
std::string RowFault(int table, uint32_t row, const std::string& fault);
// Reads the table stream's header and row counts and places every table; empty, or the fault.
std::string PlaceTables(const uint8_t* stream, uint32_t size, Metadata& metadata);
// One column of a placed table (row counted from 0); the value as stored, widened to 32 bits.
uint32_t ReadColumn(const Metadata& metadata, int table, uint32_t row, int column);
// Every row of every table: heap, table and coded indices in range, member lists in order.
std::string CheckTableRows(const Metadata& metadata);
// Every signature the tables name, parsed against the row counts of the tables.
std::string CheckSignatures(const Metadata& metadata);
// The flags of the fields, methods, parameters and properties against the rows they must own in
// the Constant, FieldRVA, FieldMarshal and ImplMap tables, the constants' types and values, the
// methods' bodies and parameter rows, and the order of the tables the runtime looks rows up in by
// halving; run after the rows and signatures hold. Empty, or the fault.
std::string CheckMemberRows(const Metadata& metadata);
// The chains of types the runtime follows to their end: nesting, base classes and interfaces,
// nested type references and exported types, generic parameters constrained by parameters; a
// chain that comes back to where it started is named by the row that closes it. Run after the
// rows and signatures hold. Empty, or the fault.
std::string CheckTypeRings(const Metadata& metadata);
// What the member checks read of a method definition's signature.
struct MethodSignatureShape
{
    bool hasThis;
    uint32_t parameters;
};
// False when the blob is not a method signature.
bool ReadMethodSignatureShape(const Metadata& metadata, uint32_t blob, MethodSignatureShape& shape);
// The element type of a field's signature after its modifiers, that of its generic type for an
// instance of one; 0 when the blob is not a field signature.
uint8_t ReadFieldElementType(const Metadata& metadata, uint32_t blob);
// An item of a heap of length-prefixed items (the blob and user-string heaps): false when it
// starts past the heap or its length does not fit the heap.
bool FindHeapItem(const Heap& heap, uint32_t index, const uint8_t*& data, uint32_t& size);
// An unsigned number of a signature in its one-, two- or four-byte compressed form, the cursor
// moved past it; false when it does not fit before the end.
bool ReadCompressedNumber(const uint8_t*& cursor, const uint8_t* end, uint32_t& value);
// A string of the string heap; the rows were checked to name strings inside the heap, whose last
// byte ends a string.
const char* HeapString(const Metadata& metadata, uint32_t index);
// A blob of the blob heap: false when its length does not fit the heap.
bool FindBlob(const Metadata& metadata, uint32_t index, const uint8_t*& data, uint32_t& size);
// A row of the coded index form TypeDefOrRef in its two forms: the compressed token of a
// signature (tag in the low two bits) and the index in a table column share the tags.
bool IsTypeDefOrRefRow(const Metadata& metadata, uint32_t tag, uint32_t row);
// The instructions of a method body's code: each decodes within the code, each token it names is
// a row of a table of the kind the instruction takes, or a string of the user-string heap, and
// every branch and every edge of its exception clauses (where a protected block, a handler or a
// filter starts or ends) falls on the start of an instruction or, for an end, the end of the code;
// empty, or the fault.
std::string CheckMethodCode(const uint8_t* code, uint32_t size, const Metadata& metadata,
    const std::vector<uint32_t>& clauseEdges = std::vector<uint32_t>());
} // namespace AssemblyImage
