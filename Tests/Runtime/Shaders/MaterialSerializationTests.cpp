#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"
#include "Tests/Runtime/Shaders/MaterialTestSupport.h"
#include "Tools/DataWriter/StoredMaterial.h"

#include <gtest/gtest.h>

using Velto::Material;

namespace
{
RavidoDev::FastPropertyName SavedName(const char* text)
{
    return RavidoDev::FastPropertyName(text);
}

template<class T>
bool ReadStoredMaterial(T& stored, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<false> reader;
    reader.Init(0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    reader.Transfer(stored, "Base");
    const size_t end = reader.GetCachedReader().End();
    return end == bytes.size() && !reader.GetCachedReader().IsOutOfBounds();
}

template<bool kSwap>
dynamic_array<uint8_t> WriteMaterialStream(Material& material)
{
    dynamic_array<uint8_t> bytes;
    MemoryCacheWriter memory(bytes);
    StreamedBinaryWrite<kSwap> writer;
    writer.Init(kSwap ? kSwapEndianess : 0, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    material.VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    return bytes;
}

template<bool kSwap>
bool ReadMaterialStream(Material& material, const dynamic_array<uint8_t>& bytes)
{
    MemoryCacheReader memory(bytes);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(kSwap ? kSwapEndianess : 0, kMemDefault);
    reader.GetCachedReader().InitRead(memory, 0, bytes.size());
    material.VirtualRedirectTransfer(reader);
    const size_t end = reader.GetCachedReader().End();
    return end == bytes.size() && !reader.GetCachedReader().IsOutOfBounds();
}

template<class Pairs>
std::vector<std::string> SavedNamesOf(const Pairs& pairs)
{
    std::vector<std::string> names;
    for (const auto& pair : pairs)
        names.push_back(pair.first.name.c_str());
    return names;
}
} // namespace

class MaterialSerializationTest : public MaterialTest
{
protected:
    Material* NewMaterial()
    {
        Material* material = VELTO_NEW(Material, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(material);
        return Keep(material);
    }
};

TEST_F(MaterialSerializationTest, SavedPropertiesAreWrittenSortedByTextWhateverTheirIds)
{
    // Interned now, so its id is above the others' while its text sorts first.
    const char* const fresh = "_AAAMaterialSortProbe";
    Material* material = NewMaterial();
    VeltoPropertySheet& saved = material->GetSavedProperties();
    for (const char* name : { "_MainTex", "_Cutoff", "_Color", fresh })
    {
        saved.m_Floats[SavedName(name)] = 1.0f;
        saved.m_Colors[SavedName(name)] = ColorRGBAf(1, 0, 0, 1);
        saved.m_TexEnvs[SavedName(name)] = VeltoPropertySheet::VeltoTexEnv();
    }
    ASSERT_GT(SavedName(fresh).index, SavedName("_MainTex").index);
    StoredMaterial stored;
    ASSERT_TRUE(ReadStoredMaterial(stored, WriteObjectStream(*material)));
    const std::vector<std::string> sorted = { fresh, "_Color", "_Cutoff", "_MainTex" };
    EXPECT_EQ(sorted, SavedNamesOf(stored.m_SavedProperties.m_Floats));
    EXPECT_EQ(sorted, SavedNamesOf(stored.m_SavedProperties.m_Colors));
    EXPECT_EQ(sorted, SavedNamesOf(stored.m_SavedProperties.m_TexEnvs));
}

TEST_F(MaterialSerializationTest, FieldsAndTagOverridesRoundTripInBothByteOrders)
{
    StoredMaterial stored;
    stored.m_Name = "Stone";
    stored.m_ShaderKeywords = "B_ON A_ON";
    stored.m_LightmapFlags = 2;
    stored.m_CustomRenderQueue = 2450;
    stored.stringTagMap["RenderType"] = "Opaque";
    stored.m_SavedProperties.m_Floats = { { "_Cutoff", 0.25f }, { "_Cutoff", 0.75f } };
    stored.m_SavedProperties.m_Colors = { { "_Color", ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f) } };
    StoredTexEnv texEnv;
    texEnv.m_Scale = Vector2f(2, 3);
    texEnv.m_Offset = Vector2f(4, 5);
    stored.m_SavedProperties.m_TexEnvs = { { "_MainTex", texEnv } };
    Material* material = ReadMaterial(stored);
    EXPECT_STREQ("Stone", material->GetName());
    EXPECT_EQ(shadertag::GetShaderTagID("Opaque"), material->GetOverrideTag(shadertag::GetShaderTagID("RenderType")));
    EXPECT_TRUE(material->IsKeywordEnabled("A_ON"));
    EXPECT_TRUE(material->IsKeywordEnabled("B_ON"));
    EXPECT_EQ(0.25f, material->GetSavedProperties().m_Floats.at(SavedName("_Cutoff"))) << "the first of a name stays";

    auto check = [&](Material& copy, const char* order)
    {
        EXPECT_STREQ("Stone", copy.GetName()) << order;
        EXPECT_EQ(2u, copy.GetGlobalIlluminationFlags()) << order;
        EXPECT_EQ(2450, copy.GetCustomRenderQueue()) << order;
        EXPECT_EQ(material->GetOverrideTags(), copy.GetOverrideTags()) << order;
        EXPECT_EQ(0.25f, copy.GetSavedProperties().m_Floats.at(SavedName("_Cutoff"))) << order;
        EXPECT_EQ(ColorRGBAf(0.1f, 0.2f, 0.3f, 0.4f), copy.GetSavedProperties().m_Colors.at(SavedName("_Color")))
            << order;
        const VeltoPropertySheet::VeltoTexEnv& entry = copy.GetSavedProperties().m_TexEnvs.at(SavedName("_MainTex"));
        EXPECT_EQ(Vector2f(2, 3), entry.m_Scale) << order;
        EXPECT_EQ(Vector2f(4, 5), entry.m_Offset) << order;
    };
    Material* plain = NewMaterial();
    ASSERT_TRUE(ReadMaterialStream<false>(*plain, WriteMaterialStream<false>(*material)));
    check(*plain, "native");
    Material* swapped = NewMaterial();
    ASSERT_TRUE(ReadMaterialStream<true>(*swapped, WriteMaterialStream<true>(*material)));
    check(*swapped, "swapped");

    StoredMaterial written;
    ASSERT_TRUE(ReadStoredMaterial(written, WriteObjectStream(*material)));
    EXPECT_EQ((std::map<std::string, std::string> { { "RenderType", "Opaque" } }), written.stringTagMap);
    EXPECT_EQ(VeltoStr("B_ON A_ON"), written.m_ShaderKeywords) << "loading parses the text and keeps it";
}

TEST_F(MaterialSerializationTest, TheSafeReaderKeepsWhatAnOlderFileLacks)
{
    Material* material = NewMaterial();
    material->GetSavedProperties().m_Floats[SavedName("_Cutoff")] = 0.5f;
    material->SetOverrideTag("RenderType", "Opaque");
    StoredMaterial stored;
    stored.m_Name = "Old";
    stored.m_CustomRenderQueue = 1000;
    stored.writeSavedProperties = false;
    ReadThroughTypeTree(stored, *material);
    EXPECT_STREQ("Old", material->GetName());
    EXPECT_EQ(1000, material->GetCustomRenderQueue());
    EXPECT_EQ(0.5f, material->GetSavedProperties().m_Floats.at(SavedName("_Cutoff")));
    EXPECT_TRUE(material->GetOverrideTags().empty()) << "the file's empty map replaces the overrides";

    StoredMaterial full;
    full.m_SavedProperties.m_Floats = { { "_Glossiness", 0.8f } };
    ReadThroughTypeTree(full, *material);
    EXPECT_EQ((std::vector<int> { SavedName("_Glossiness").index }),
        std::vector<int> { material->GetSavedProperties().m_Floats.begin()->first.index });
    EXPECT_EQ(1u, material->GetSavedProperties().m_Floats.size());
}
