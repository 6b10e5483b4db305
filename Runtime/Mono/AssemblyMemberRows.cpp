// The member rows of a managed assembly against each other. The runtime trusts a member's flags
// to say which rows of other tables it owns: a field flagged with a default value has its constant
// found in the Constant table, one flagged with data has it found in the FieldRVA table, a platform
// call its import in the ImplMap table; and it looks those rows up by halving, so a table out of
// its order hides rows that are there. A flag without its row, a row without its flag, a static
// field with both a constant and data, a constant whose value does not fit its type, a method body
// where none may be, or a parameter past its method's signature ends in an assertion of the
// runtime when the class is set up or the method compiled, long after the assembly loaded.
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Mono/AssemblyImageFormat.h"

#include <vector>

namespace AssemblyImage
{
namespace
{
// Field flags.
const uint32_t kFieldAccessMask = 0x0007;
const uint32_t kFieldStatic = 0x0010;
const uint32_t kFieldInitOnly = 0x0020;
const uint32_t kFieldLiteral = 0x0040;
const uint32_t kFieldHasRVA = 0x0100;
const uint32_t kFieldSpecialName = 0x0200;
const uint32_t kFieldRTSpecialName = 0x0400;
const uint32_t kFieldHasMarshal = 0x1000;
const uint32_t kFieldHasDefault = 0x8000;
// Method flags and implementation flags.
const uint32_t kMethodAccessMask = 0x0007;
const uint32_t kMethodStatic = 0x0010;
const uint32_t kMethodFinal = 0x0020;
const uint32_t kMethodVirtual = 0x0040;
const uint32_t kMethodNewSlot = 0x0100;
const uint32_t kMethodAbstract = 0x0400;
const uint32_t kMethodSpecialName = 0x0800;
const uint32_t kMethodRTSpecialName = 0x1000;
const uint32_t kMethodPInvoke = 0x2000;
const uint32_t kImplCodeTypeMask = 0x0003;
const uint32_t kImplIL = 0x0000;
const uint32_t kImplRuntime = 0x0003;
const uint32_t kImplInternalCall = 0x1000;
// Parameter and property flags.
const uint32_t kParamHasDefault = 0x1000;
const uint32_t kParamHasMarshal = 0x2000;
const uint32_t kPropertyHasDefault = 0x1000;
// Type flags: the layout is automatic, sequential or explicit; the fourth value names none.
const uint32_t kTypeLayoutMask = 0x0018;
const uint32_t kTypeLayoutReserved = 0x0018;
// An access mask of 7 names no access.
const uint32_t kNoAccess = 0x0007;

// Columns, counted from 0.
const int kTypeFlagsColumn = 0;
const int kFieldFlagsColumn = 0;
const int kFieldSignatureColumn = 2;
const int kMethodRVAColumn = 0;
const int kMethodImplColumn = 1;
const int kMethodFlagsColumn = 2;
const int kMethodSignatureColumn = 4;
const int kMethodParamsColumn = 5;
const int kParamFlagsColumn = 0;
const int kParamSequenceColumn = 1;
const int kPropertyFlagsColumn = 0;
const int kConstantTypeColumn = 0;
const int kConstantParentColumn = 2;
const int kConstantValueColumn = 3;
const int kFieldRVAFieldColumn = 1;
const int kFieldMarshalParentColumn = 0;
const int kImplMapMemberColumn = 1;

// The tables the runtime searches by halving, by their key column; those whose key names one
// member hold one row per member.
struct SortedTable
{
    int table;
    int keyColumn;
    bool unique;
};

const SortedTable kSortedTables[] = {
    { kInterfaceImpl, 0, false },
    { kConstant, 2, true },
    { kCustomAttribute, 0, false },
    { kFieldMarshal, 0, true },
    { kDeclSecurity, 1, false },
    { kClassLayout, 2, true },
    { kFieldLayout, 1, true },
    { kMethodSemantics, 2, false },
    { kMethodImpl, 0, false },
    { kImplMap, 1, true },
    { kFieldRVA, 1, true },
    { kNestedClass, 0, true },
    { kGenericParam, 2, false },
    { kGenericParamConstraint, 0, false },
};

std::string CheckTableOrder(const Metadata& metadata)
{
    for (const SortedTable& sorted : kSortedTables)
    {
        for (uint32_t row = 1; row < metadata.rows[sorted.table]; ++row)
        {
            const uint32_t previous = ReadColumn(metadata, sorted.table, row - 1, sorted.keyColumn);
            const uint32_t key = ReadColumn(metadata, sorted.table, row, sorted.keyColumn);
            if (key < previous)
                return RowFault(sorted.table, row, "is out of the order of its table");
            if (key == previous && sorted.unique)
                return RowFault(sorted.table, row, "names the member of the row above again");
        }
    }
    return std::string();
}

// For each row of a member table (from 0), the row (from 1) of another table that belongs to it,
// 0 for none; the tables are checked to hold one row per member before these are read.
struct Owned
{
    std::vector<uint32_t> fieldConstant, paramConstant, propertyConstant;
    std::vector<uint32_t> fieldData, fieldMarshal, paramMarshal, methodImport;

    explicit Owned(const Metadata& metadata)
        : fieldConstant(metadata.rows[kField])
        , paramConstant(metadata.rows[kParam])
        , propertyConstant(metadata.rows[kProperty])
        , fieldData(metadata.rows[kField])
        , fieldMarshal(metadata.rows[kField])
        , paramMarshal(metadata.rows[kParam])
        , methodImport(metadata.rows[kMethodDef])
    {
        // The coded indices were checked to name rows of their tables.
        for (uint32_t row = 0; row < metadata.rows[kConstant]; ++row)
        {
            const uint32_t parent = ReadColumn(metadata, kConstant, row, kConstantParentColumn);
            std::vector<uint32_t>* owners[] = { &fieldConstant, &paramConstant, &propertyConstant };
            (*owners[parent & 3])[(parent >> 2) - 1] = row + 1;
        }
        for (uint32_t row = 0; row < metadata.rows[kFieldRVA]; ++row)
            fieldData[ReadColumn(metadata, kFieldRVA, row, kFieldRVAFieldColumn) - 1] = row + 1;
        for (uint32_t row = 0; row < metadata.rows[kFieldMarshal]; ++row)
        {
            const uint32_t parent = ReadColumn(metadata, kFieldMarshal, row, kFieldMarshalParentColumn);
            ((parent & 1) == 0 ? fieldMarshal : paramMarshal)[(parent >> 1) - 1] = row + 1;
        }
        for (uint32_t row = 0; row < metadata.rows[kImplMap]; ++row)
        {
            const uint32_t member = ReadColumn(metadata, kImplMap, row, kImplMapMemberColumn);
            if ((member & 1) == 1)
                methodImport[(member >> 1) - 1] = row + 1;
        }
    }
};

// A flag that says a row of another table belongs to the member, against whether one does.
std::string FlagAgainstRow(bool flagged, uint32_t owned, const char* flag, int ownedTable)
{
    if (flagged && owned == 0)
        return Format("has %s without a row of the %s table", flag, TableName(ownedTable)).c_str();
    if (!flagged && owned != 0)
        return Format("owns row %u of the %s table without the flag of %s", owned, TableName(ownedTable), flag).c_str();
    return std::string();
}

// The constant types a field of the element type may hold: its own type for a number, a
// character, a truth value or a string, an integer for an enumeration, and null for a reference.
bool ConstantFitsField(uint8_t constantType, uint8_t fieldType)
{
    if (fieldType >= kElementBoolean && fieldType <= kElementDouble)
        return constantType == fieldType;
    if (fieldType == kElementString)
        return constantType == kElementString || constantType == kElementClass;
    if (fieldType == kElementValueType)
        return constantType >= kElementBoolean && constantType <= kElementUInt64;
    return constantType == kElementClass;
}

// A constant's value is as long as its type, a string any number of UTF-16 units, and a null
// reference four zero bytes.
std::string CheckConstantValue(const Metadata& metadata, uint32_t row)
{
    static const uint8_t kSizes[] = { 0, 0, 1, 2, 1, 1, 2, 2, 4, 4, 8, 8, 4, 8 };
    const uint32_t type = ReadColumn(metadata, kConstant, row, kConstantTypeColumn);
    const uint8_t* data;
    uint32_t size;
    FindBlob(metadata, ReadColumn(metadata, kConstant, row, kConstantValueColumn), data, size);
    if (type >= kElementBoolean && type <= kElementDouble)
        return size == kSizes[type]
            ? std::string()
            : RowFault(kConstant, row, Format("holds %u bytes for a value of type 0x%02X", size, type).c_str());
    if (type == kElementString)
        return size % 2 == 0 ? std::string() : RowFault(kConstant, row, "holds a string of an odd number of bytes");
    if (type == kElementClass)
        return size == 4 && data[0] == 0 && data[1] == 0 && data[2] == 0 && data[3] == 0
            ? std::string()
            : RowFault(kConstant, row, "holds a reference other than null");
    return RowFault(kConstant, row, Format("has the type 0x%02X, which no constant has", type).c_str());
}

// A type whose layout names none of the three is never laid out, and its fields are left without
// offsets for the compiler to read.
std::string CheckTypeLayouts(const Metadata& metadata)
{
    for (uint32_t row = 0; row < metadata.rows[kTypeDef]; ++row)
        if ((ReadColumn(metadata, kTypeDef, row, kTypeFlagsColumn) & kTypeLayoutMask) == kTypeLayoutReserved)
            return RowFault(kTypeDef, row, "has a layout that is neither automatic, sequential nor explicit");
    return std::string();
}

std::string CheckFields(const Metadata& metadata, const Owned& owned)
{
    for (uint32_t row = 0; row < metadata.rows[kField]; ++row)
    {
        const uint32_t flags = ReadColumn(metadata, kField, row, kFieldFlagsColumn);
        const bool hasDefault = (flags & kFieldHasDefault) != 0;
        const bool hasData = (flags & kFieldHasRVA) != 0;
        const bool isStatic = (flags & kFieldStatic) != 0;
        std::string fault;
        if ((flags & kFieldAccessMask) == kNoAccess)
            fault = "has no access";
        else if ((flags & kFieldLiteral) != 0 && (flags & kFieldInitOnly) != 0)
            fault = "is both a constant and read-only";
        else if ((flags & kFieldLiteral) != 0 && (!isStatic || !hasDefault))
            fault = "is a constant that is not static or has no value";
        else if ((flags & kFieldRTSpecialName) != 0 && (flags & kFieldSpecialName) == 0)
            fault = "has a runtime special name that is no special name";
        else if (hasDefault && hasData)
            fault = "has both a default value and data";
        else if (hasData && !isStatic)
            fault = "has data but is not static";
        if (fault.empty())
            fault = FlagAgainstRow(hasDefault, owned.fieldConstant[row], "a default value", kConstant);
        if (fault.empty())
            fault = FlagAgainstRow(hasData, owned.fieldData[row], "data", kFieldRVA);
        if (fault.empty())
            fault = FlagAgainstRow(
                (flags & kFieldHasMarshal) != 0, owned.fieldMarshal[row], "marshalling", kFieldMarshal);
        if (fault.empty() && hasDefault)
        {
            const uint32_t constant = owned.fieldConstant[row] - 1;
            const uint32_t type = ReadColumn(metadata, kConstant, constant, kConstantTypeColumn);
            const uint8_t fieldType
                = ReadFieldElementType(metadata, ReadColumn(metadata, kField, row, kFieldSignatureColumn));
            if (!ConstantFitsField(static_cast<uint8_t>(type), fieldType))
                fault = Format("of type 0x%02X has a default value of type 0x%02X", fieldType, type).c_str();
        }
        if (!fault.empty())
            return RowFault(kField, row, fault);
    }
    return std::string();
}

std::string CheckMethodFlags(uint32_t flags, uint32_t implementation, uint32_t address, bool imported)
{
    const uint32_t codeType = implementation & kImplCodeTypeMask;
    const bool isStatic = (flags & kMethodStatic) != 0;
    const bool isAbstract = (flags & kMethodAbstract) != 0;
    const bool isImported = (flags & kMethodPInvoke) != 0;
    if ((flags & kMethodAccessMask) == kNoAccess)
        return "has no access";
    if (isStatic && (flags & (kMethodFinal | kMethodVirtual | kMethodNewSlot)) != 0)
        return "is static and virtual";
    if (isAbstract && ((flags & kMethodVirtual) == 0 || (flags & kMethodFinal) != 0 || isImported))
        return "is abstract but not only virtual";
    if ((flags & kMethodRTSpecialName) != 0 && (flags & kMethodSpecialName) == 0)
        return "has a runtime special name that is no special name";
    if (codeType != kImplIL && codeType != kImplRuntime)
        return "has native code";
    if (address == 0 && !isAbstract && !isImported && codeType != kImplRuntime
        && (implementation & kImplInternalCall) == 0)
        return "has no body, yet is not abstract, a runtime method, a platform call or an internal call";
    if (address != 0 && (isAbstract || isImported || codeType != kImplIL || (implementation & kImplInternalCall) != 0))
        return "has a body, yet is abstract, a runtime method, a platform call or an internal call";
    return FlagAgainstRow(isImported, imported ? 1 : 0, "a platform call", kImplMap);
}

// A method's parameter rows: flags against their rows, each numbered within the signature (0 is
// the return value) and after the row before.
std::string CheckParameters(
    const Metadata& metadata, const Owned& owned, uint32_t first, uint32_t end, uint32_t parameters)
{
    uint32_t previous = 0;
    for (uint32_t row = first; row < end; ++row)
    {
        const uint32_t flags = ReadColumn(metadata, kParam, row, kParamFlagsColumn);
        const uint32_t sequence = ReadColumn(metadata, kParam, row, kParamSequenceColumn);
        std::string fault;
        if (sequence > parameters)
            fault = Format("is parameter %u of a method of %u", sequence, parameters).c_str();
        else if (row > first && sequence <= previous)
            fault = Format("is parameter %u after parameter %u", sequence, previous).c_str();
        if (fault.empty())
            fault = FlagAgainstRow(
                (flags & kParamHasDefault) != 0, owned.paramConstant[row], "a default value", kConstant);
        if (fault.empty())
            fault = FlagAgainstRow(
                (flags & kParamHasMarshal) != 0, owned.paramMarshal[row], "marshalling", kFieldMarshal);
        if (!fault.empty())
            return RowFault(kParam, row, fault);
        previous = sequence;
    }
    return std::string();
}

std::string CheckMethods(const Metadata& metadata, const Owned& owned)
{
    const uint32_t methods = metadata.rows[kMethodDef];
    for (uint32_t row = 0; row < methods; ++row)
    {
        const uint32_t flags = ReadColumn(metadata, kMethodDef, row, kMethodFlagsColumn);
        std::string fault = CheckMethodFlags(flags, ReadColumn(metadata, kMethodDef, row, kMethodImplColumn),
            ReadColumn(metadata, kMethodDef, row, kMethodRVAColumn), owned.methodImport[row] != 0);
        MethodSignatureShape shape = {};
        if (fault.empty()
            && ReadMethodSignatureShape(metadata, ReadColumn(metadata, kMethodDef, row, kMethodSignatureColumn), shape)
            && shape.hasThis == ((flags & kMethodStatic) != 0))
            fault = shape.hasThis ? "is static, yet its signature has an instance"
                                  : "has an instance, yet its signature has none";
        if (!fault.empty())
            return RowFault(kMethodDef, row, fault);
        // The member lists were checked to run forward within the table.
        const uint32_t first = ReadColumn(metadata, kMethodDef, row, kMethodParamsColumn) - 1;
        const uint32_t end = row + 1 < methods ? ReadColumn(metadata, kMethodDef, row + 1, kMethodParamsColumn) - 1
                                               : metadata.rows[kParam];
        fault = CheckParameters(metadata, owned, first, end, shape.parameters);
        if (!fault.empty())
            return fault;
    }
    return std::string();
}

std::string CheckImports(const Metadata& metadata)
{
    for (uint32_t row = 0; row < metadata.rows[kImplMap]; ++row)
        if ((ReadColumn(metadata, kImplMap, row, kImplMapMemberColumn) & 1) == 0)
            return RowFault(kImplMap, row, "imports a field");
    return std::string();
}

std::string CheckProperties(const Metadata& metadata, const Owned& owned)
{
    for (uint32_t row = 0; row < metadata.rows[kProperty]; ++row)
    {
        const uint32_t flags = ReadColumn(metadata, kProperty, row, kPropertyFlagsColumn);
        const std::string fault = FlagAgainstRow(
            (flags & kPropertyHasDefault) != 0, owned.propertyConstant[row], "a default value", kConstant);
        if (!fault.empty())
            return RowFault(kProperty, row, fault);
    }
    return std::string();
}
} // namespace

std::string CheckMemberRows(const Metadata& metadata)
{
    std::string fault = CheckTableOrder(metadata);
    for (uint32_t row = 0; fault.empty() && row < metadata.rows[kConstant]; ++row)
        fault = CheckConstantValue(metadata, row);
    if (fault.empty())
        fault = CheckImports(metadata);
    if (fault.empty())
        fault = CheckTypeLayouts(metadata);
    if (!fault.empty())
        return fault;
    const Owned owned(metadata);
    fault = CheckFields(metadata, owned);
    if (fault.empty())
        fault = CheckMethods(metadata, owned);
    if (fault.empty())
        fault = CheckProperties(metadata, owned);
    return fault;
}
} // namespace AssemblyImage
