// The decoding of a method body's instructions: every operand is stepped over by its size (the
// two-byte opcodes and the switch's table too), every token is found in a table of its kind and
// every branch lands on an instruction.
#include "Runtime/Mono/AssemblyImageFormat.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace AssemblyImage;

namespace
{
// Tables of a few rows each, and a user-string heap of one string ("a", at 1) whose last byte
// starts a string longer than the heap.
class SmallTables
{
public:
    SmallTables()
    {
        m_Metadata.rows[kMethodDef] = 2;
        m_Metadata.rows[kMemberRef] = 3;
        m_Metadata.rows[kMethodSpec] = 1;
        m_Metadata.rows[kField] = 2;
        m_Metadata.rows[kTypeDef] = 2;
        m_Metadata.rows[kTypeRef] = 2;
        m_Metadata.rows[kTypeSpec] = 1;
        m_Metadata.rows[kStandAloneSig] = 1;
        m_Metadata.userStrings = { m_UserStrings, sizeof(m_UserStrings) };
    }
    const Metadata& Tables() const { return m_Metadata; }

private:
    const uint8_t m_UserStrings[6] = { 0x00, 0x03, 'a', 0x00, 0x00, 0x05 };
    Metadata m_Metadata;
};

struct CodeCase
{
    const char* what;
    std::vector<uint8_t> code;
    const char* fault; // empty when the code holds
};

const std::vector<CodeCase>& CodeCases()
{
    static const std::vector<CodeCase> s_Cases = {
        { "a return", { 0x2A }, "" },
        { "a call of the last member reference", { 0x02, 0x28, 0x03, 0x00, 0x00, 0x0A, 0x2A }, "" },
        { "a call past the member references", { 0x02, 0x28, 0x04, 0x00, 0x00, 0x0A, 0x2A },
            "names row 4 of the MemberRef table, which has 3 at offset 1" },
        // The changed byte of the damaged game's script assembly.
        { "a call with a changed row byte", { 0x28, 0x0C, 0x00, 0x53, 0x0A },
            "names row 5439500 of the MemberRef table, which has 3 at offset 0" },
        { "a call of row 0", { 0x28, 0x00, 0x00, 0x00, 0x06 }, "names row 0 of the MethodDef table, which has 2" },
        { "a call of a type", { 0x28, 0x01, 0x00, 0x00, 0x02 }, "names token 0x02000001 where it needs a method" },
        { "a new object of a method instance past its table", { 0x73, 0x02, 0x00, 0x00, 0x2B },
            "names row 2 of the MethodSpec table, which has 1 at offset 0" },
        { "a field load past the fields", { 0x02, 0x7B, 0x03, 0x00, 0x00, 0x04 },
            "names row 3 of the Field table, which has 2 at offset 1" },
        { "a static field store of a method", { 0x80, 0x01, 0x00, 0x00, 0x06 },
            "names token 0x06000001 where it needs a field" },
        { "a box of a type reference past its table", { 0x8C, 0x03, 0x00, 0x00, 0x01 },
            "names row 3 of the TypeRef table, which has 2" },
        { "a token of every kind ldtoken takes",
            { 0xD0, 0x02, 0x00, 0x00, 0x02, 0xD0, 0x01, 0x00, 0x00, 0x1B, 0xD0, 0x02, 0x00, 0x00, 0x04, 0xD0, 0x01,
                0x00, 0x00, 0x2B },
            "" },
        { "a token of a signature", { 0xD0, 0x01, 0x00, 0x00, 0x11 },
            "names token 0x11000001 where it needs a type or member" },
        { "an indirect call past the signatures", { 0x29, 0x02, 0x00, 0x00, 0x11 },
            "names row 2 of the StandAloneSig table, which has 1" },
        { "a string of the heap", { 0x72, 0x01, 0x00, 0x00, 0x70, 0x26 }, "" },
        { "a string past the heap", { 0x72, 0x06, 0x00, 0x00, 0x70 },
            "names string 0x70000006 past the user string heap at offset 0" },
        { "a string whose length runs past the heap", { 0x72, 0x05, 0x00, 0x00, 0x70 },
            "names string 0x70000005 past the user string heap" },
        { "a string token of a table", { 0x72, 0x01, 0x00, 0x00, 0x0A }, "past the user string heap" },
        // Two-byte opcodes: the function pointer of a method, a constrained call, a long argument.
        { "a function pointer past the methods", { 0xFE, 0x06, 0x03, 0x00, 0x00, 0x06 },
            "names row 3 of the MethodDef table, which has 2 at offset 0" },
        { "a constrained call past the type specifications",
            { 0xFE, 0x16, 0x02, 0x00, 0x00, 0x1B, 0x6F, 0x01, 0x00, 0x00, 0x0A },
            "names row 2 of the TypeSpec table, which has 1 at offset 0" },
        { "a long argument then a bad call", { 0xFE, 0x09, 0x01, 0x00, 0x28, 0x09, 0x00, 0x00, 0x0A },
            "names row 9 of the MemberRef table, which has 3 at offset 4" },
        // Operands that hold bytes a token could be read from: each is stepped over whole.
        { "constants that look like calls",
            { 0x21, 0x28, 0x09, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x20, 0x28, 0x00, 0x00, 0x00, 0x1F, 0x28, 0x2A },
            "" },
        { "a long constant then a bad call", { 0x23, 0, 0, 0, 0, 0, 0, 0, 0, 0x28, 0x09, 0x00, 0x00, 0x0A },
            "names row 9 of the MemberRef table, which has 3 at offset 9" },
        { "a switch then a bad call",
            { 0x45, 0x02, 0x00, 0x00, 0x00, 0x28, 0x09, 0x00, 0x00, 0x0A, 0x00, 0x00, 0x00, 0x28, 0x09, 0x00, 0x00,
                0x0A },
            "names row 9 of the MemberRef table, which has 3 at offset 13" },
        { "a switch whose table runs past the code", { 0x45, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x00 },
            "has a switch at offset 0 whose branches run past the code" },
        { "a switch cut in its count", { 0x2A, 0x45, 0x01 },
            "has a switch at offset 1 whose branches run past the code" },
        // Branches land on an instruction of the code: the compiler looks a target up in a table of
        // the code's offsets without a bound.
        { "a short branch to the next instruction", { 0x2B, 0x00, 0x2A }, "" },
        { "a short branch back to the start", { 0x00, 0x2B, 0xFD }, "" },
        { "a branch over a nop", { 0x38, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2A }, "" },
        { "a leave to the return", { 0xDD, 0x00, 0x00, 0x00, 0x00, 0x2A }, "" },
        { "a switch to the instruction after it", { 0x45, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2A }, "" },
        { "a short branch past the code", { 0x2B, 0x05, 0x2A },
            "has a branch at offset 0 to offset 7, which starts no instruction of the code" },
        { "a short branch to the end of the code", { 0x2A, 0x2B, 0x00 }, "has a branch at offset 1 to offset 3" },
        { "a short branch before the code", { 0x2B, 0x80 }, "has a branch at offset 0 to offset -126" },
        { "a short branch into a constant", { 0x20, 0x01, 0x00, 0x00, 0x00, 0x2B, 0xFA, 0x2A },
            "has a branch at offset 5 to offset 1" },
        // A call of the damaged game's script assembly changed into a branch.
        { "a call changed into a branch", { 0x38, 0x0C, 0x00, 0x53, 0x0A },
            "has a branch at offset 0 to offset 173211665" },
        { "a leave past the code", { 0x00, 0xDE, 0x10 }, "has a branch at offset 1 to offset 19" },
        { "a conditional branch before the code", { 0x16, 0x39, 0x00, 0x00, 0x00, 0x80 },
            "has a branch at offset 1 to offset -2147483642" },
        { "a switch branch past the code",
            { 0x45, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x00, 0x00, 0x2A },
            "has a branch at offset 0 to offset 29" },
        { "a cut-off constant", { 0x2A, 0x20, 0x01, 0x00 }, "has an instruction at offset 1 that runs past the code" },
        { "a cut-off token", { 0x28, 0x01, 0x00, 0x00 }, "has an instruction at offset 0 that runs past the code" },
        { "a lone two-byte prefix", { 0x2A, 0xFE }, "has an instruction at offset 1 that runs past the code" },
        { "an unknown opcode", { 0x00, 0x24 }, "holds an unknown instruction at offset 1" },
        { "an unknown two-byte opcode", { 0xFE, 0x08 }, "holds an unknown instruction at offset 0" },
        { "the reserved prefix", { 0xFF }, "holds an unknown instruction at offset 0" },
    };
    return s_Cases;
}
} // namespace

TEST(AssemblyMethodCode, EachInstructionIsSteppedOverAndEachTokenFound)
{
    const SmallTables tables;
    for (const CodeCase& test : CodeCases())
    {
        const std::string fault
            = CheckMethodCode(test.code.data(), static_cast<uint32_t>(test.code.size()), tables.Tables());
        if (test.fault[0] == 0)
            EXPECT_EQ("", fault) << test.what;
        else
            EXPECT_NE(std::string::npos, fault.find(test.fault)) << test.what << ": " << fault;
    }
}

TEST(AssemblyMethodCode, EmptyCodeHolds)
{
    const SmallTables tables;
    EXPECT_EQ("", CheckMethodCode(nullptr, 0, tables.Tables()));
}

TEST(AssemblyMethodCode, EachClauseEdgeFallsOnAnInstructionOrTheEnd)
{
    // try { nop; ldc.i4 1; pop; leave 0 } finally { endfinally } ret: instructions at 0, 1, 6, 7,
    // 12 and 13, the code 14 bytes long. A changed leave once moved a handler's start into the
    // operand of the instruction before it, and the runtime's compiler crashed on it.
    const std::vector<uint8_t> code
        = { 0x00, 0x20, 0x01, 0x00, 0x00, 0x00, 0x26, 0xDD, 0x01, 0x00, 0x00, 0x00, 0xDC, 0x2A };
    const SmallTables tables;
    const struct
    {
        const char* what;
        std::vector<uint32_t> edges;
        const char* fault; // empty when the edges hold
    } cases[] = {
        { "blocks on instructions", { 0, 12, 12, 13 }, "" },
        { "a handler that ends with the code", { 0, 12, 13, 14 }, "" },
        { "a handler that starts in a constant", { 0, 7, 3, 13 }, "at offset 3, inside an instruction" },
        { "a protected block that ends in a leave's target", { 0, 9, 12, 13 }, "at offset 9, inside an instruction" },
    };
    for (const auto& test : cases)
    {
        const std::string fault
            = CheckMethodCode(code.data(), static_cast<uint32_t>(code.size()), tables.Tables(), test.edges);
        if (test.fault[0] == 0)
            EXPECT_EQ("", fault) << test.what;
        else
            EXPECT_NE(std::string::npos, fault.find(test.fault)) << test.what << ": " << fault;
    }
}
