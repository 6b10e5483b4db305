// The signatures of a managed assembly: the blobs that the Field, MethodDef, MemberRef, Property,
// StandAloneSig, TypeSpec and MethodSpec tables name, parsed as the runtime parses them, with
// every type token in range and every count within its blob.
#include "Runtime/Mono/AssemblyImageFormat.h"

#include <vector>

namespace AssemblyImage
{
namespace
{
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

// Where a type stands, which decides what it may be: nothing (void) only as a return type or what
// a pointer points at; a reference or a typed reference only as a return type, a parameter or a
// local; a pinned type only as a local. The runtime sizes fields, array elements and type
// arguments, and has no size for those.
enum TypePlace : uint8_t
{
    kFieldPlace,
    kReturnPlace,
    kParameterPlace,
    kLocalPlace,
    kPointerPlace,
    kInnerPlace
};

bool HoldsReferences(TypePlace place)
{
    return place == kReturnPlace || place == kParameterPlace || place == kLocalPlace;
}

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
    bool Compressed(uint32_t& value) { return ReadCompressedNumber(m_Cursor, m_End, value); }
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
        return reader.Byte(kind) && kind == kFieldSignature && Type(reader, 0, kFieldPlace);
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
        if (!reader.Byte(kind) || (kind & ~kHasThis) != kPropertySignature || !reader.Count(count)
            || !Type(reader, 0, kParameterPlace))
            return false;
        for (uint32_t i = 0; i < count; ++i)
            if (!Type(reader, 0, kParameterPlace))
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
            if (!Type(reader, 0, kLocalPlace))
                return false;
        return true;
    }

    // The generic parameters a definition's signature may name: those of its type and of its
    // method. A field's type that is a parameter its class does not have has no layout the runtime
    // can give it. Other signatures take their parameters from where they are used.
    void BoundGenericParameters(uint32_t typeParameters, uint32_t methodParameters)
    {
        m_Bounded = true;
        m_TypeParameters = typeParameters;
        m_MethodParameters = methodParameters;
    }
    void UnboundGenericParameters() { m_Bounded = false; }

    bool TypeSpecSignature(SignatureReader& reader, uint32_t row)
    {
        m_CurrentTypeSpec = row;
        const bool parsed = Type(reader, 0, kInnerPlace);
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
            if (!Type(reader, 0, kInnerPlace))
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
        if (!reader.Count(count) || !Type(reader, depth, kReturnPlace))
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
            if (!Type(reader, depth, kParameterPlace))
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
    bool Type(SignatureReader& reader, int depth, TypePlace place)
    {
        if (depth > kMaxTypeDepth)
            return false;
        uint8_t element;
        bool pinned = false;
        bool byReference = false;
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
            if (element == kElementPinned)
            {
                if (place != kLocalPlace || pinned || byReference)
                    return false;
                pinned = true;
                continue;
            }
            if (element == kElementByRef)
            {
                if (!HoldsReferences(place) || byReference)
                    return false;
                byReference = true;
                continue;
            }
            break;
        }
        if (element == kElementVoid)
            return (place == kReturnPlace && !byReference) || place == kPointerPlace;
        if (element == kElementTypedByRef)
            return HoldsReferences(place) && !byReference;
        if ((element > kElementVoid && element <= kElementString) || element == kElementIntPtr
            || element == kElementUIntPtr || element == kElementObject)
            return true;
        uint32_t number;
        switch (element)
        {
        case kElementPointer:
            return Type(reader, depth + 1, kPointerPlace);
        case kElementSZArray:
            return Type(reader, depth + 1, kInnerPlace);
        case kElementValueType:
        case kElementClass:
            return TypeToken(reader);
        case kElementVar:
            return reader.Compressed(number) && (!m_Bounded || number < m_TypeParameters);
        case kElementMethodVar:
            return reader.Compressed(number) && (!m_Bounded || number < m_MethodParameters);
        case kElementArray:
            return ArrayShape(reader, depth);
        case kElementGenericInstance:
        {
            uint8_t kind;
            if (!reader.Byte(kind) || (kind != kElementClass && kind != kElementValueType) || !TypeToken(reader)
                || !reader.Count(number) || number == 0)
                return false;
            for (uint32_t i = 0; i < number; ++i)
                if (!Type(reader, depth + 1, kInnerPlace))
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
        if (!Type(reader, depth + 1, kInnerPlace) || !reader.Compressed(rank) || rank == 0 || rank > kMaxArrayRank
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
    bool m_Bounded = false;
    uint32_t m_TypeParameters = 0;
    uint32_t m_MethodParameters = 0;
};

// How many generic parameters each type and method definition has, and the type that owns each
// field and method (the tables' rows and member lists were checked).
struct GenericOwners
{
    std::vector<uint32_t> typeParameters, methodParameters;
    std::vector<uint32_t> fieldOwner, methodOwner;

    explicit GenericOwners(const Metadata& metadata)
        : typeParameters(metadata.rows[kTypeDef])
        , methodParameters(metadata.rows[kMethodDef])
        , fieldOwner(metadata.rows[kField], kNoOwner)
        , methodOwner(metadata.rows[kMethodDef], kNoOwner)
    {
        const int kOwnerColumn = 2;
        for (uint32_t row = 0; row < metadata.rows[kGenericParam]; ++row)
        {
            const uint32_t owner = ReadColumn(metadata, kGenericParam, row, kOwnerColumn);
            ((owner & 1) == 0 ? typeParameters : methodParameters)[(owner >> 1) - 1] += 1;
        }
        const int kFieldListColumn = 4;
        const int kMethodListColumn = 5;
        Own(metadata, kFieldListColumn, fieldOwner);
        Own(metadata, kMethodListColumn, methodOwner);
    }

    // The type parameters a member's signature may name: none for a member no type owns.
    uint32_t TypeParametersOf(const std::vector<uint32_t>& owners, uint32_t member) const
    {
        return owners[member] == kNoOwner ? 0 : typeParameters[owners[member]];
    }

private:
    static constexpr uint32_t kNoOwner = 0xFFFFFFFFu;

    static void Own(const Metadata& metadata, int listColumn, std::vector<uint32_t>& owners)
    {
        const uint32_t types = metadata.rows[kTypeDef];
        for (uint32_t type = 0; type < types; ++type)
        {
            const uint32_t first = ReadColumn(metadata, kTypeDef, type, listColumn) - 1;
            const uint32_t end = type + 1 < types ? ReadColumn(metadata, kTypeDef, type + 1, listColumn) - 1
                                                  : static_cast<uint32_t>(owners.size());
            for (uint32_t member = first; member < end && member < owners.size(); ++member)
                owners[member] = type;
        }
    }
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

bool ReadMethodSignatureShape(const Metadata& metadata, uint32_t blob, MethodSignatureShape& shape)
{
    const uint8_t* data;
    uint32_t size;
    uint8_t convention;
    uint32_t genericCount = 0;
    if (!FindBlob(metadata, blob, data, size))
        return false;
    SignatureReader reader(data, size);
    if (!reader.Byte(convention) || ((convention & kGeneric) != 0 && !reader.Compressed(genericCount)))
        return false;
    shape.hasThis = (convention & kHasThis) != 0;
    return reader.Compressed(shape.parameters);
}

uint8_t ReadFieldElementType(const Metadata& metadata, uint32_t blob)
{
    const uint8_t* data;
    uint32_t size;
    uint8_t element;
    uint32_t token;
    if (!FindBlob(metadata, blob, data, size))
        return 0;
    SignatureReader reader(data, size);
    if (!reader.Byte(element) || element != kFieldSignature)
        return 0;
    while (reader.Byte(element))
    {
        // An instance of a generic type is a class or a value type like any other: an enumeration
        // nested in a generic class is one.
        if (element == kElementGenericInstance)
            return reader.Byte(element) ? element : 0;
        if (element != kElementRequiredModifier && element != kElementOptionalModifier)
            return element;
        if (!reader.Compressed(token))
            return 0;
    }
    return 0;
}

std::string CheckSignatures(const Metadata& metadata)
{
    SignatureCheck check(metadata);
    const GenericOwners owners(metadata);
    for (const SignatureColumn& column : kSignatureColumns)
    {
        for (uint32_t row = 0; row < metadata.rows[column.table]; ++row)
        {
            if (column.kind == kFieldKind)
                check.BoundGenericParameters(owners.TypeParametersOf(owners.fieldOwner, row), 0);
            else if (column.kind == kMethodKind)
                check.BoundGenericParameters(
                    owners.TypeParametersOf(owners.methodOwner, row), owners.methodParameters[row]);
            else
                check.UnboundGenericParameters();
            const uint8_t* data;
            uint32_t size;
            if (!FindBlob(metadata, ReadColumn(metadata, column.table, row, column.column), data, size))
                return RowFault(column.table, row, "names a blob past the blob heap");
            SignatureReader reader(data, size);
            if (!CheckOne(check, column.kind, reader, row))
                return RowFault(column.table, row, "has a damaged signature");
        }
    }
    if (!check.TypeSpecsEndInTypes())
        return "its type specifications name each other in a loop";
    return std::string();
}

bool ReadCompressedNumber(const uint8_t*& cursor, const uint8_t* end, uint32_t& value)
{
    if (cursor >= end)
        return false;
    const uint8_t first = cursor[0];
    if ((first & 0x80) == 0)
    {
        value = first;
        cursor += 1;
        return true;
    }
    if ((first & 0xC0) == 0x80)
    {
        if (end - cursor < 2)
            return false;
        value = (static_cast<uint32_t>(first & 0x3F) << 8) | cursor[1];
        cursor += 2;
        return true;
    }
    if ((first & 0xE0) != 0xC0 || end - cursor < 4)
        return false;
    value = (static_cast<uint32_t>(first & 0x1F) << 24) | (static_cast<uint32_t>(cursor[1]) << 16)
        | (static_cast<uint32_t>(cursor[2]) << 8) | cursor[3];
    cursor += 4;
    return true;
}
} // namespace AssemblyImage
