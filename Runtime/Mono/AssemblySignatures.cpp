// The signatures of a managed assembly: the blobs that the Field, MethodDef, MemberRef, Property,
// StandAloneSig, TypeSpec and MethodSpec tables name, parsed as the runtime parses them, with
// every type token in range and every count within its blob.
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Mono/AssemblyImageFormat.h"

#include <vector>

namespace AssemblyImage
{
namespace
{
enum ElementType : uint8_t
{
    kElementVoid = 0x01,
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

const uint8_t kFieldSignature = 0x06;
const uint8_t kLocalsSignature = 0x07;
const uint8_t kPropertySignature = 0x08;
const uint8_t kGenericInstanceSignature = 0x0A;
const uint8_t kCallingConventionMask = 0x0F;
const uint8_t kVarArgConvention = 0x05;
const uint8_t kHasThis = 0x20;
const uint8_t kExplicitThis = 0x40;
const uint8_t kGeneric = 0x10;
// Nested types (arrays of pointers to generic instances ...) deeper than any compiler writes.
const int kMaxTypeDepth = 64;
// The runtime makes array classes of rank 1 to 255 and asserts on any other; the runtime's own
// limit for a declared array is 32.
const uint32_t kMaxArrayRank = 32;

// A cursor over one blob: every read is bounded by it, and a failed read sticks.
class SignatureReader
{
public:
    SignatureReader(const uint8_t* data, uint32_t size)
        : m_Cursor(data)
        , m_End(data + size)
    {
    }
    bool Byte(uint8_t& value)
    {
        if (m_Cursor >= m_End)
            return false;
        value = *m_Cursor++;
        return true;
    }
    bool Peek(uint8_t& value) const
    {
        if (m_Cursor >= m_End)
            return false;
        value = *m_Cursor;
        return true;
    }
    // An unsigned number in the one-, two- or four-byte compressed form.
    bool Compressed(uint32_t& value)
    {
        uint8_t first;
        if (!Byte(first))
            return false;
        if ((first & 0x80) == 0)
        {
            value = first;
            return true;
        }
        if ((first & 0xC0) == 0x80)
        {
            uint8_t second;
            if (!Byte(second))
                return false;
            value = (static_cast<uint32_t>(first & 0x3F) << 8) | second;
            return true;
        }
        if ((first & 0xE0) != 0xC0 || Remaining() < 3)
            return false;
        value = (static_cast<uint32_t>(first & 0x1F) << 24) | (static_cast<uint32_t>(m_Cursor[0]) << 16)
            | (static_cast<uint32_t>(m_Cursor[1]) << 8) | m_Cursor[2];
        m_Cursor += 3;
        return true;
    }
    // A count of items that take at least one byte each: it must fit what is left.
    bool Count(uint32_t& value) { return Compressed(value) && value <= Remaining(); }
    uint32_t Remaining() const { return static_cast<uint32_t>(m_End - m_Cursor); }

private:
    const uint8_t* m_Cursor;
    const uint8_t* m_End;
};

class SignatureCheck
{
public:
    explicit SignatureCheck(const Metadata& metadata)
        : m_Metadata(metadata)
        , m_TypeSpecUses(metadata.rows[kTypeSpec])
        , m_CurrentTypeSpec(0)
    {
    }

    bool FieldSignature(SignatureReader& reader)
    {
        uint8_t kind;
        return reader.Byte(kind) && kind == kFieldSignature && Type(reader, 0);
    }

    bool MethodSignature(SignatureReader& reader, bool sentinelAllowed)
    {
        uint8_t convention;
        if (!reader.Byte(convention) || !IsMethodConvention(convention))
            return false;
        return MethodAfterConvention(reader, convention, sentinelAllowed, 0);
    }

    bool MemberReferenceSignature(SignatureReader& reader)
    {
        uint8_t kind;
        if (!reader.Peek(kind))
            return false;
        return kind == kFieldSignature ? FieldSignature(reader) : MethodSignature(reader, true);
    }

    bool PropertySignature(SignatureReader& reader)
    {
        uint8_t kind;
        uint32_t count;
        if (!reader.Byte(kind) || (kind & ~kHasThis) != kPropertySignature || !reader.Count(count) || !Type(reader, 0))
            return false;
        for (uint32_t i = 0; i < count; ++i)
            if (!Type(reader, 0))
                return false;
        return true;
    }

    bool StandAloneSignature(SignatureReader& reader)
    {
        uint8_t kind;
        if (!reader.Peek(kind))
            return false;
        if (kind != kLocalsSignature)
            return MethodSignature(reader, true);
        uint32_t count;
        reader.Byte(kind);
        if (!reader.Count(count))
            return false;
        for (uint32_t i = 0; i < count; ++i)
            if (!Type(reader, 0))
                return false;
        return true;
    }

    bool TypeSpecSignature(SignatureReader& reader, uint32_t row)
    {
        m_CurrentTypeSpec = row;
        const bool parsed = Type(reader, 0);
        m_CurrentTypeSpec = 0;
        return parsed;
    }

    bool MethodSpecSignature(SignatureReader& reader)
    {
        uint8_t kind;
        uint32_t count;
        if (!reader.Byte(kind) || kind != kGenericInstanceSignature || !reader.Count(count) || count == 0)
            return false;
        for (uint32_t i = 0; i < count; ++i)
            if (!Type(reader, 0))
                return false;
        return true;
    }

    // A TypeSpec row whose type names a TypeSpec row that leads back to it would send the
    // runtime round the loop until its stack ends.
    bool TypeSpecsEndInTypes() const
    {
        std::vector<uint8_t> state(m_TypeSpecUses.size(), 0);
        for (uint32_t typeRow = 0; typeRow < m_TypeSpecUses.size(); ++typeRow)
            if (LeadsBack(typeRow, state))
                return false;
        return true;
    }

private:
    static bool IsMethodConvention(uint8_t convention)
    {
        const uint8_t kind = convention & kCallingConventionMask;
        return kind <= kVarArgConvention
            && (convention & ~(kCallingConventionMask | kGeneric | kHasThis | kExplicitThis)) == 0;
    }

    bool MethodAfterConvention(SignatureReader& reader, uint8_t convention, bool sentinelAllowed, int depth)
    {
        uint32_t genericCount = 0;
        if ((convention & kGeneric) != 0 && (!reader.Compressed(genericCount) || genericCount == 0))
            return false;
        uint32_t count;
        if (!reader.Count(count) || !Type(reader, depth))
            return false;
        const bool varArg = (convention & kCallingConventionMask) == kVarArgConvention;
        bool sentinelSeen = false;
        for (uint32_t i = 0; i < count; ++i)
        {
            uint8_t next;
            if (reader.Peek(next) && next == kElementSentinel)
            {
                if (!sentinelAllowed || !varArg || sentinelSeen)
                    return false;
                reader.Byte(next);
                sentinelSeen = true;
            }
            if (!Type(reader, depth))
                return false;
        }
        return true;
    }

    bool TypeToken(SignatureReader& reader)
    {
        uint32_t coded;
        if (!reader.Compressed(coded))
            return false;
        const uint32_t tag = coded & 3;
        const uint32_t row = coded >> 2;
        if (!IsTypeDefOrRefRow(m_Metadata, tag, row))
            return false;
        // Tag 2 is a TypeSpec row, counted from 1.
        if (tag == 2 && m_CurrentTypeSpec != 0)
            m_TypeSpecUses[m_CurrentTypeSpec - 1].push_back(row - 1);
        return true;
    }

    // A type with its modifiers and its pinned and by-reference marks: also what a return type, a
    // parameter and a local are.
    bool Type(SignatureReader& reader, int depth)
    {
        if (depth > kMaxTypeDepth)
            return false;
        uint8_t element;
        for (;;)
        {
            if (!reader.Byte(element))
                return false;
            if (element == kElementRequiredModifier || element == kElementOptionalModifier)
            {
                if (!TypeToken(reader))
                    return false;
                continue;
            }
            if (element == kElementPinned || element == kElementByRef)
                continue;
            break;
        }
        if ((element >= kElementVoid && element <= kElementString) || element == kElementTypedByRef
            || element == kElementIntPtr || element == kElementUIntPtr || element == kElementObject)
            return true;
        uint32_t number;
        switch (element)
        {
        case kElementPointer:
        case kElementSZArray:
            return Type(reader, depth + 1);
        case kElementValueType:
        case kElementClass:
            return TypeToken(reader);
        case kElementVar:
        case kElementMethodVar:
            return reader.Compressed(number);
        case kElementArray:
            return ArrayShape(reader, depth);
        case kElementGenericInstance:
        {
            uint8_t kind;
            if (!reader.Byte(kind) || (kind != kElementClass && kind != kElementValueType) || !TypeToken(reader)
                || !reader.Count(number) || number == 0)
                return false;
            for (uint32_t i = 0; i < number; ++i)
                if (!Type(reader, depth + 1))
                    return false;
            return true;
        }
        case kElementFunctionPointer:
        {
            uint8_t convention;
            return reader.Byte(convention) && IsMethodConvention(convention)
                && MethodAfterConvention(reader, convention, false, depth + 1);
        }
        default:
            return false;
        }
    }

    bool ArrayShape(SignatureReader& reader, int depth)
    {
        uint32_t rank;
        uint32_t count;
        uint32_t value;
        if (!Type(reader, depth + 1) || !reader.Compressed(rank) || rank == 0 || rank > kMaxArrayRank
            || !reader.Count(count) || count > rank)
            return false;
        for (uint32_t i = 0; i < count; ++i)
            if (!reader.Compressed(value))
                return false;
        if (!reader.Count(count) || count > rank)
            return false;
        for (uint32_t i = 0; i < count; ++i)
            if (!reader.Compressed(value))
                return false;
        return true;
    }

    bool LeadsBack(uint32_t typeRow, std::vector<uint8_t>& state) const
    {
        // 0 not visited, 1 on the walk, 2 known to end.
        if (state[typeRow] != 0)
            return state[typeRow] == 1;
        state[typeRow] = 1;
        for (uint32_t used : m_TypeSpecUses[typeRow])
            if (LeadsBack(used, state))
                return true;
        state[typeRow] = 2;
        return false;
    }

    const Metadata& m_Metadata;
    std::vector<std::vector<uint32_t>> m_TypeSpecUses;
    uint32_t m_CurrentTypeSpec;
};

enum SignatureKind
{
    kFieldKind,
    kMethodKind,
    kMemberReferenceKind,
    kPropertyKind,
    kStandAloneKind,
    kTypeSpecKind,
    kMethodSpecKind
};

struct SignatureColumn
{
    int table;
    int column;
    SignatureKind kind;
};

const SignatureColumn kSignatureColumns[] = {
    { kField, 2, kFieldKind },
    { kMethodDef, 4, kMethodKind },
    { kMemberRef, 2, kMemberReferenceKind },
    { kProperty, 2, kPropertyKind },
    { kStandAloneSig, 0, kStandAloneKind },
    { kTypeSpec, 0, kTypeSpecKind },
    { kMethodSpec, 1, kMethodSpecKind },
};

bool CheckOne(SignatureCheck& check, SignatureKind kind, SignatureReader& reader, uint32_t row)
{
    switch (kind)
    {
    case kFieldKind:
        return check.FieldSignature(reader);
    case kMethodKind:
        return check.MethodSignature(reader, false);
    case kMemberReferenceKind:
        return check.MemberReferenceSignature(reader);
    case kPropertyKind:
        return check.PropertySignature(reader);
    case kStandAloneKind:
        return check.StandAloneSignature(reader);
    case kTypeSpecKind:
        return check.TypeSpecSignature(reader, row + 1);
    case kMethodSpecKind:
        return check.MethodSpecSignature(reader);
    }
    return false;
}
} // namespace

std::string CheckSignatures(const Metadata& metadata)
{
    SignatureCheck check(metadata);
    for (const SignatureColumn& column : kSignatureColumns)
    {
        for (uint32_t row = 0; row < metadata.rows[column.table]; ++row)
        {
            const uint8_t* data;
            uint32_t size;
            if (!FindBlob(metadata, ReadColumn(metadata, column.table, row, column.column), data, size))
                return Format(
                    "row %u of the %s table names a blob past the blob heap", row + 1, TableName(column.table))
                    .c_str();
            SignatureReader reader(data, size);
            if (!CheckOne(check, column.kind, reader, row))
                return Format("row %u of the %s table has a damaged signature", row + 1, TableName(column.table))
                    .c_str();
        }
    }
    if (!check.TypeSpecsEndInTypes())
        return "its type specifications name each other in a loop";
    return std::string();
}
} // namespace AssemblyImage
