#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/CGProgram.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"

#include <gtest/gtest.h>

#include <vector>

// A CG program is stored exactly as a text asset; its own texts come only from SetCGProgram.
TEST(CGProgram, LoadsAsATextAssetAndKeepsItsOwnTextsEmpty)
{
    TextAsset* text = VELTO_NEW(TextAsset, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(text);
    text->SetName("program");
    text->SetScriptDontDirty("Shader/Programs/Lit.cginc");
    text->SetPathName("Assets/Lit.cginc");
    const dynamic_array<uint8_t> bytes = WriteObjectStream(*text);

    CGProgram* program = VELTO_NEW(CGProgram, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(program);
    ASSERT_TRUE(ReadObjectStream(*program, bytes));
    EXPECT_EQ(109, static_cast<int>(program->GetClassIDVirtualInternal()));
    EXPECT_STREQ("program", program->GetName());
    EXPECT_STREQ("Shader/Programs/Lit.cginc", program->GetScript().c_str());
    EXPECT_STREQ("Assets/Lit.cginc", program->GetPathName().c_str());
    EXPECT_STREQ("", program->GetScriptClassName().c_str());
    const dynamic_array<uint8_t> again = WriteObjectStream(*program);
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), std::vector<uint8_t>(again.begin(), again.end()));

    program->SetCGProgram("Shader/Programs/Lit.cginc");
    EXPECT_STREQ("Lit.cginc", program->GetScriptClassName().c_str());
    EXPECT_STREQ("Shader/Programs/Lit.cginc", program->GetCGProgram().c_str());
    DestroySingleObject(program);
    DestroySingleObject(text);
}
