// The instructions of a method body. The runtime reads the code only when it first compiles the
// method, and it asserts on a token whose row lies past its table, so a damaged token ends the
// process long after the assembly loaded; its compiler also looks a branch's target up in a table
// of the code's offsets without a bound, so a branch out of the code faults it. Every instruction
// is decoded here with its operand, every token it names is found in a table of the kind the
// instruction takes, or in the user-string heap, and every branch lands on an instruction of the
// same code.
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Core/Utilities/BoundedReader.h"
#include "Runtime/Mono/AssemblyImageFormat.h"

#include <vector>

namespace AssemblyImage
{
namespace
{
// What follows an opcode in the code.
enum IlOperand : uint8_t
{
    kOperandOfNoOpcode, // no instruction has this opcode
    kOperandNone,
    kOperandInt8, // a short local or argument number, a small constant, an alignment
    kOperandInt16, // a local or argument number
    kOperandInt32, // a constant
    kOperandInt64, // a constant
    kOperandBranch8, // a short branch: a signed distance from the next instruction
    kOperandBranch32, // a branch
    kOperandSwitch, // a count, then that many branches
    kOperandMethod,
    kOperandField,
    kOperandType,
    kOperandTypeOrMember, // ldtoken: a type, a method or a field
    kOperandSignature,
    kOperandString
};

struct IlOpcodeRange
{
    uint8_t first;
    uint8_t last;
    IlOperand operand;
};

// The one-byte opcodes; those missing here are unknown (0xFE starts a two-byte opcode).
const IlOpcodeRange kIlOneByteOpcodes[] = {
    { 0x00, 0x0D, kOperandNone }, // nop, break, ldarg.0-3, ldloc.0-3, stloc.0-3
    { 0x0E, 0x13, kOperandInt8 }, // ldarg.s, ldarga.s, starg.s, ldloc.s, ldloca.s, stloc.s
    { 0x14, 0x1E, kOperandNone }, // ldnull, ldc.i4.m1 - ldc.i4.8
    { 0x1F, 0x1F, kOperandInt8 }, // ldc.i4.s
    { 0x20, 0x20, kOperandInt32 }, // ldc.i4
    { 0x21, 0x21, kOperandInt64 }, // ldc.i8
    { 0x22, 0x22, kOperandInt32 }, // ldc.r4
    { 0x23, 0x23, kOperandInt64 }, // ldc.r8
    { 0x25, 0x26, kOperandNone }, // dup, pop
    { 0x27, 0x28, kOperandMethod }, // jmp, call
    { 0x29, 0x29, kOperandSignature }, // calli
    { 0x2A, 0x2A, kOperandNone }, // ret
    { 0x2B, 0x37, kOperandBranch8 }, // br.s - blt.un.s
    { 0x38, 0x44, kOperandBranch32 }, // br - blt.un
    { 0x45, 0x45, kOperandSwitch }, // switch
    { 0x46, 0x6E, kOperandNone }, // ldind.*, stind.*, arithmetic, conv.*
    { 0x6F, 0x6F, kOperandMethod }, // callvirt
    { 0x70, 0x71, kOperandType }, // cpobj, ldobj
    { 0x72, 0x72, kOperandString }, // ldstr
    { 0x73, 0x73, kOperandMethod }, // newobj
    { 0x74, 0x75, kOperandType }, // castclass, isinst
    { 0x76, 0x76, kOperandNone }, // conv.r.un
    { 0x79, 0x79, kOperandType }, // unbox
    { 0x7A, 0x7A, kOperandNone }, // throw
    { 0x7B, 0x80, kOperandField }, // ldfld, ldflda, stfld, ldsfld, ldsflda, stsfld
    { 0x81, 0x81, kOperandType }, // stobj
    { 0x82, 0x8B, kOperandNone }, // conv.ovf.*.un
    { 0x8C, 0x8D, kOperandType }, // box, newarr
    { 0x8E, 0x8E, kOperandNone }, // ldlen
    { 0x8F, 0x8F, kOperandType }, // ldelema
    { 0x90, 0xA2, kOperandNone }, // ldelem.*, stelem.*
    { 0xA3, 0xA5, kOperandType }, // ldelem, stelem, unbox.any
    { 0xB3, 0xBA, kOperandNone }, // conv.ovf.*
    { 0xC2, 0xC2, kOperandType }, // refanyval
    { 0xC3, 0xC3, kOperandNone }, // ckfinite
    { 0xC6, 0xC6, kOperandType }, // mkrefany
    { 0xD0, 0xD0, kOperandTypeOrMember }, // ldtoken
    { 0xD1, 0xDC, kOperandNone }, // conv.u2 - endfinally
    { 0xDD, 0xDD, kOperandBranch32 }, // leave
    { 0xDE, 0xDE, kOperandBranch8 }, // leave.s
    { 0xDF, 0xE0, kOperandNone }, // stind.i, conv.u
};

// The second bytes of the opcodes that start with 0xFE.
const IlOpcodeRange kIlTwoByteOpcodes[] = {
    { 0x00, 0x05, kOperandNone }, // arglist, ceq, cgt, cgt.un, clt, clt.un
    { 0x06, 0x07, kOperandMethod }, // ldftn, ldvirtftn
    { 0x09, 0x0E, kOperandInt16 }, // ldarg, ldarga, starg, ldloc, ldloca, stloc
    { 0x0F, 0x0F, kOperandNone }, // localloc
    { 0x11, 0x11, kOperandNone }, // endfilter
    { 0x12, 0x12, kOperandInt8 }, // unaligned.
    { 0x13, 0x14, kOperandNone }, // volatile., tail.
    { 0x15, 0x16, kOperandType }, // initobj, constrained.
    { 0x17, 0x18, kOperandNone }, // cpblk, initblk
    { 0x19, 0x19, kOperandInt8 }, // no.
    { 0x1A, 0x1A, kOperandNone }, // rethrow
    { 0x1C, 0x1C, kOperandType }, // sizeof
    { 0x1D, 0x1E, kOperandNone }, // refanytype, readonly.
};

const uint8_t kIlTwoBytePrefix = 0xFE;
const uint8_t kIlUserStringTable = 0x70;

struct IlOpcodeTable
{
    IlOperand oneByte[256] = {};
    IlOperand twoByte[256] = {};
};

const IlOpcodeTable& IlOpcodes()
{
    static const IlOpcodeTable s_Table = []
    {
        IlOpcodeTable table;
        for (const IlOpcodeRange& range : kIlOneByteOpcodes)
            for (int opcode = range.first; opcode <= range.last; ++opcode)
                table.oneByte[opcode] = range.operand;
        for (const IlOpcodeRange& range : kIlTwoByteOpcodes)
            for (int opcode = range.first; opcode <= range.last; ++opcode)
                table.twoByte[opcode] = range.operand;
        return table;
    }();
    return s_Table;
}

// The tables a token operand may name, and the words for its fault.
struct IlTokenKind
{
    IlOperand operand;
    uint8_t tableCount;
    uint8_t tables[7];
    const char* what;
};

const IlTokenKind kIlTokenKinds[] = {
    { kOperandMethod, 3, { kMethodDef, kMemberRef, kMethodSpec }, "method" },
    { kOperandField, 2, { kField, kMemberRef }, "field" },
    { kOperandType, 3, { kTypeDef, kTypeRef, kTypeSpec }, "type" },
    { kOperandTypeOrMember, 7, { kTypeDef, kTypeRef, kTypeSpec, kMethodDef, kMemberRef, kMethodSpec, kField },
        "type or member" },
    { kOperandSignature, 1, { kStandAloneSig }, "signature" },
};

const IlTokenKind& IlTokenKindOf(IlOperand operand)
{
    for (const IlTokenKind& kind : kIlTokenKinds)
        if (kind.operand == operand)
            return kind;
    return kIlTokenKinds[0]; // every token operand has its row above
}

// Empty when the token names a row of a table the operand may name; else the fault.
std::string CheckIlToken(const Metadata& metadata, IlOperand operand, uint32_t token)
{
    const uint8_t table = static_cast<uint8_t>(token >> 24);
    const uint32_t row = token & 0xFFFFFF;
    if (operand == kOperandString)
    {
        const uint8_t* data;
        uint32_t size;
        if (table == kIlUserStringTable && FindHeapItem(metadata.userStrings, row, data, size))
            return std::string();
        return Format("names string 0x%08X past the user string heap", token).c_str();
    }
    const IlTokenKind& kind = IlTokenKindOf(operand);
    for (uint8_t i = 0; i < kind.tableCount; ++i)
        if (table == kind.tables[i])
        {
            if (row >= 1 && row <= metadata.rows[table])
                return std::string();
            return Format("names row %u of the %s table, which has %u", row, TableName(table), metadata.rows[table])
                .c_str();
        }
    return Format("names token 0x%08X where it needs a %s", token, kind.what).c_str();
}
} // namespace

std::string CheckMethodCode(
    const uint8_t* code, uint32_t size, const Metadata& metadata, const std::vector<uint32_t>& clauseEdges)
{
    const IlOpcodeTable& opcodes = IlOpcodes();
    BoundedReader reader(code, size);
    // Where each instruction starts, and every branch with its target, told once the code is read.
    std::vector<bool> starts(size, false);
    struct Branch
    {
        uint32_t offset;
        int64_t target;
    };
    std::vector<Branch> branches;
    while (!reader.IsAtEnd())
    {
        const uint32_t offset = static_cast<uint32_t>(reader.Position());
        starts[offset] = true;
        const uint8_t first = reader.Read<uint8_t>();
        // A cut-off second byte reads as 0, an opcode without operand: the failure is told below.
        const IlOperand operand
            = first == kIlTwoBytePrefix ? opcodes.twoByte[reader.Read<uint8_t>()] : opcodes.oneByte[first];
        switch (operand)
        {
        case kOperandOfNoOpcode:
            return Format("holds an unknown instruction at offset %u", offset).c_str();
        case kOperandNone:
            break;
        case kOperandInt8:
            reader.Skip(1);
            break;
        case kOperandInt16:
            reader.Skip(2);
            break;
        case kOperandInt32:
            reader.Skip(4);
            break;
        case kOperandInt64:
            reader.Skip(8);
            break;
        case kOperandBranch8:
        {
            const int8_t distance = reader.Read<int8_t>();
            branches.push_back({ offset, int64_t(reader.Position()) + distance });
            break;
        }
        case kOperandBranch32:
        {
            const int32_t distance = reader.Read<int32_t>();
            branches.push_back({ offset, int64_t(reader.Position()) + distance });
            break;
        }
        case kOperandSwitch:
        {
            const uint32_t count = reader.Read<uint32_t>();
            if (!reader.HasRoomFor(count, 4))
                return Format("has a switch at offset %u whose branches run past the code", offset).c_str();
            // Every distance counts from the instruction after the whole table.
            const int64_t next = int64_t(reader.Position()) + int64_t(count) * 4;
            for (uint32_t i = 0; i < count; ++i)
                branches.push_back({ offset, next + reader.Read<int32_t>() });
            break;
        }
        default:
        {
            const uint32_t token = reader.Read<uint32_t>();
            if (reader.Failed())
                break;
            const std::string fault = CheckIlToken(metadata, operand, token);
            if (!fault.empty())
                return Format("%s at offset %u", fault.c_str(), offset).c_str();
            break;
        }
        }
        if (reader.Failed())
            return Format("has an instruction at offset %u that runs past the code", offset).c_str();
    }
    for (const Branch& branch : branches)
        if (branch.target < 0 || branch.target >= int64_t(size) || !starts[size_t(branch.target)])
            return Format("has a branch at offset %u to offset %lld, which starts no instruction of the code",
                branch.offset, static_cast<long long>(branch.target))
                .c_str();
    // The runtime's compiler starts a block of code at every edge of a clause and finds no
    // instruction there when it falls inside one.
    for (uint32_t edge : clauseEdges)
        if (edge != size && (edge > size || !starts[edge]))
            return Format(
                "has an exception clause whose block starts or ends at offset %u, inside an instruction", edge)
                .c_str();
    return std::string();
}
} // namespace AssemblyImage
