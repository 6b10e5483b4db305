#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Objects/ObjectTestSupport.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Shaders/ShaderAssetTestSupport.h"
#include "Tools/DataWriter/ShaderDataWriter.h"

#include <gtest/gtest.h>

namespace
{
dynamic_array<uint8_t> WriteMapper(ScriptMapper& mapper, TransferInstructionFlags flags)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<false> writer;
    writer.Init(flags, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    mapper.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

bool ReadMapper(ScriptMapper& mapper, const dynamic_array<uint8_t>& bytes, TransferInstructionFlags flags)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<false> reader;
    reader.Init(flags, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    mapper.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    return !reader.GetCachedReader().IsOutOfBounds();
}
} // namespace

// A script mapper in the context's slot for the test, the slot's earlier occupant put back after.
class ScriptMapperTest : public ShaderAssetTest
{
protected:
    void SetUp() override
    {
        ShaderAssetTest::SetUp();
        // The shader look-ups recognise the mapper by its class, which needs the class table.
        RegisterClassTableForTests();
        m_Previous = GetManagerPtrFromContext(kScriptMapper);
        m_Mapper = NewMapper();
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
    }
    void TearDown() override
    {
        SetManagerPtrInContext(kScriptMapper, m_Previous);
        for (ScriptMapper* mapper : m_Mappers)
            DestroySingleObject(mapper);
        ShaderAssetTest::TearDown();
    }

    ScriptMapper* NewMapper()
    {
        // The tests' class table stands in for the mapper's class: make the real one directly.
        ScriptMapper* mapper = VELTO_NEW(ScriptMapper, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(mapper);
        m_Mappers.push_back(mapper);
        return mapper;
    }

    ScriptMapper* m_Mapper = nullptr;

private:
    Object* m_Previous = nullptr;
    std::vector<ScriptMapper*> m_Mappers;
};

TEST_F(ScriptMapperTest, ALaterShaderOfANameWinsUnlessItIsHiddenAndAShaderHasOneName)
{
    Shader& first = Make();
    Shader& second = Make();
    m_Mapper->AddBuiltinShader("A", &first);
    m_Mapper->AddBuiltinShader("A", &second);
    EXPECT_EQ(&second, m_Mapper->FindShader("A"));
    second.SetHideFlags(61);
    EXPECT_EQ(&first, m_Mapper->FindShader("A"));
    second.SetHideFlags(0x3C);
    EXPECT_EQ(&second, m_Mapper->FindShader("A"));

    m_Mapper->AddBuiltinShader("B", &second);
    EXPECT_EQ(&first, m_Mapper->FindShader("A"));
    EXPECT_EQ(&second, m_Mapper->FindShader("B"));
    EXPECT_EQ(1u, m_Mapper->GetShaders().GetObjectToName().count(&second));

    // A shader that is gone is passed over.
    m_Mapper->AddBuiltinShader("B", &first);
    DestroySingleObject(&first);
    m_Shaders.erase(m_Shaders.begin());
    EXPECT_EQ(&second, m_Mapper->FindShader("B"));
    EXPECT_EQ(nullptr, m_Mapper->FindShader("A"));
}

TEST_F(ScriptMapperTest, FindShaderAlsoTriesTheCurrentNameOfAFormerOne)
{
    Shader& diffuse = Make();
    Shader& specular = Make();
    m_Mapper->AddBuiltinShader("Legacy Shaders/Diffuse", &diffuse);
    m_Mapper->AddBuiltinShader("Legacy Shaders/Specular", &specular);
    EXPECT_EQ(&diffuse, m_Mapper->FindShader("Diffuse"));
    EXPECT_EQ(&specular, m_Mapper->FindShader(" Glossy"));
    EXPECT_EQ(nullptr, m_Mapper->FindShader("Glossy"));
    EXPECT_EQ(nullptr, m_Mapper->FindShader("Legacy Shaders/Bumped Diffuse"));
}

TEST_F(ScriptMapperTest, TheTableIsStoredUnlessTheBuildLeavesItOut)
{
    Shader& shader = Make();
    m_Mapper->AddBuiltinShader("Legacy Shaders/Diffuse", &shader);
    m_Mapper->SetPreloadShaders(true);

    ScriptMapper* read = NewMapper();
    ASSERT_TRUE(ReadMapper(*read, WriteMapper(*m_Mapper, 0), 0));
    EXPECT_TRUE(read->GetPreloadShaders());
    EXPECT_EQ(&shader, read->FindShader("Diffuse"));

    // Left out, the stream holds only the flag; a new mapper reads only that.
    m_Mapper->SetPreloadShaders(false);
    const dynamic_array<uint8_t> bare = WriteMapper(*m_Mapper, kScriptMapperSkipsShadersFlag);
    EXPECT_EQ(WriteMapper(*m_Mapper, 0).size() - bare.size(), 4u + 4u + 8u + 4u + 24u);
    ScriptMapper* skipped = NewMapper();
    ASSERT_TRUE(ReadMapper(*skipped, bare, kScriptMapperSkipsShadersFlag));
    EXPECT_FALSE(skipped->GetPreloadShaders());
    EXPECT_TRUE(skipped->GetShaders().GetObjectToName().empty());
}

TEST_F(ScriptMapperTest, AnUnbakedLookupAsksTheMapperParsesAndRecordsTheShaderOnce)
{
    Shader& shader = Read(
        ShaderDataWriter::MakeStoredShader("diffuse", ColorShaderText("Legacy Shaders/Diffuse"), ColorShaderEntries()));
    shader.AwakeFromLoadThreaded();
    ASSERT_TRUE(shader.NeedsParsing());
    m_Mapper->AddBuiltinShader("Legacy Shaders/Diffuse", &shader);

    std::vector<PPtr<Shader>> dependencies;
    EXPECT_EQ(nullptr, FindRavidoDevShader("Diffuse", dependencies, true));
    EXPECT_TRUE(dependencies.empty());

    RavidoDev::g_LastParsedShaderName = "Outer";
    EXPECT_EQ(&shader, FindRavidoDevShader("Diffuse", dependencies, false));
    EXPECT_EQ(VeltoStr("Outer"), RavidoDev::g_LastParsedShaderName);
    EXPECT_FALSE(shader.NeedsParsing());
    EXPECT_EQ(&shader, FindRavidoDevShader("Legacy Shaders/Diffuse", dependencies, false));
    ASSERT_EQ(1u, dependencies.size());
    EXPECT_EQ(shader.GetInstanceID(), dependencies[0].GetInstanceID());

    // A shader made at run time is found under its parsed name.
    ScriptMapper* other = NewMapper();
    other->AddShader(shader);
    EXPECT_EQ(&shader, other->FindShader("Legacy Shaders/Diffuse"));
}

TEST_F(ScriptMapperTest, TheDefaultDiffuseMaterialDrawsTheStandardShader)
{
    // Another test may have made the default material already: start from none.
    Velto::Material* previous = Velto::Material::GetDefaultDiffuseMaterial();
    DestroySingleObject(previous);
    Shader& standard = Make();
    m_Mapper->AddBuiltinShader("Standard", &standard);
    Velto::Material* material = Velto::Material::GetDefaultDiffuseMaterial();
    EXPECT_EQ(&standard, material->GetShader());
    EXPECT_EQ(61, material->GetHideFlags());
    DestroySingleObject(material);
}
