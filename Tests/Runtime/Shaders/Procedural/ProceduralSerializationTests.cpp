#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Serialization/ReadThroughTypeTree.h"
#include "Tests/Runtime/Shaders/Procedural/ProceduralTestSupport.h"
#include "Tools/DataWriter/StoredProceduralMaterial.h"

#include <gtest/gtest.h>

#include <cstring>

class ProceduralSerializationTest : public ProceduralTest
{
protected:
    ProceduralMaterial* SafeRead(StoredProceduralMaterial& stored)
    {
        ProceduralMaterial* material = Make<ProceduralMaterial>("");
        ReadThroughTypeTree(stored, *material);
        return material;
    }
};

// The legacy loading bit stands in for a missing loading behaviour; transient bits never stay.
TEST_F(ProceduralSerializationTest, TheSafeReaderTakesTheLoadingBehaviourFromOldFlags)
{
    struct Case
    {
        bool writeLoadingBehavior;
        int loadingBehavior;
        int expected;
    };
    const Case cases[] = { { false, 0, 1 }, { true, 0, 0 }, { true, 2, 2 } };
    for (const Case& c : cases)
    {
        StoredProceduralMaterial stored;
        stored.m_Flags = 0x20001;
        stored.writeLoadingBehavior = c.writeLoadingBehavior;
        stored.m_LoadingBehavior = c.loadingBehavior;
        ProceduralMaterial* material = SafeRead(stored);
        EXPECT_EQ(0x80000u, material->GetProceduralData().m_Flags) << c.writeLoadingBehavior;
        EXPECT_EQ(c.expected, material->GetProceduralData().m_LoadingBehavior) << c.writeLoadingBehavior;
    }
}

TEST_F(ProceduralSerializationTest, AnOldLayoutReadsItsMaximumSizeAndMipmapsDefaultToOn)
{
    StoredProceduralMaterial stored;
    stored.version = 2;
    stored.m_MaximumSize = 10;
    stored.writeGenerateMipmaps = false;
    ProceduralMaterial* material = Make<ProceduralMaterial>("Bricks");
    material->GetTextures().clear();
    // A loaded material whose mipmaps are off takes the default of data without the field.
    StoredProceduralMaterial noMipmaps;
    noMipmaps.m_GenerateMipmaps = false;
    ReadThroughTypeTree(noMipmaps, *material);
    ASSERT_FALSE(material->GetGenerateMipmaps());
    ReadThroughTypeTree(stored, *material);
    EXPECT_EQ(10, material->GetWidth());
    EXPECT_EQ(10, material->GetHeight());
    EXPECT_TRUE(material->GetGenerateMipmaps());
}

TEST_F(ProceduralSerializationTest, InputsReadBackDirtyAndUncachedWithAnEmptyPrototypeNamedAfterTheMaterial)
{
    StoredProceduralMaterial stored;
    stored.material.m_Name = "Cobbles";
    for (uint32_t flags : { 0x4u, 0x0u, 0xCu })
    {
        SubstanceInput input;
        input.name = "in";
        input.flags = flags;
        input.alteredTexturesUID = { 3, 1 };
        stored.m_Inputs.push_back(input);
    }
    ProceduralMaterial* material = SafeRead(stored);
    const std::vector<SubstanceInput>& inputs = material->GetProceduralData().m_Inputs;
    ASSERT_EQ(3u, inputs.size());
    for (const SubstanceInput& input : inputs)
    {
        EXPECT_EQ(0x8u, input.flags);
        EXPECT_EQ((std::set<uint32_t> { 1, 3 }), input.alteredTexturesUID);
    }
    EXPECT_STREQ("Cobbles", material->GetProceduralData().m_PrototypeName.c_str());
}

// A save writes the transient bit as it is and clears it in memory; a read drops it and marks
// every output dirty. Every field comes back through the plain stream.
TEST_F(ProceduralSerializationTest, ASavedMaterialReadsBackWithoutItsTransientBit)
{
    ProceduralMaterial* written = Make<ProceduralMaterial>("Bricks");
    ProceduralTexture* output = Make<ProceduralTexture>("output");
    SubstanceArchive* archive = Make<SubstanceArchive>("package");
    written->GetTextures().push_back(PPtr<ProceduralTexture>(output));
    written->SetSubstancePackage(archive);
    written->SetSize(256, 128);
    written->SetAnimationUpdateRate(7);
    ProceduralMaterialData& data = written->GetProceduralData();
    data.m_Flags = 0x21000;
    data.m_LoadingBehavior = 3;
    data.m_PrototypeName = "bricks";
    data.m_Hash.hashData.u64[0] = 0x0102030405060708ull;
    SubstanceInput input;
    input.name = "size";
    input.label = "Size";
    input.group = "Shape";
    input.visibleIf = "input.other > 1";
    input.type = 3;
    input.internalType = 1;
    input.internalIndex = 4;
    input.internalIdentifier = 99;
    input.value.scalar[1] = 2.5f;
    input.componentLabels = { "X", "Y" };
    input.minimum = -1.0f;
    input.maximum = 8.0f;
    input.step = 0.5f;
    input.alteredTexturesUID = { 5 };
    SubstanceEnumItem item;
    item.value = 4;
    item.text = "four";
    input.enumValues.push_back(item);
    data.m_Inputs.push_back(input);

    const dynamic_array<uint8_t> bytes = WriteObjectStream(*written);
    EXPECT_EQ(0x1000u, data.m_Flags) << "cleared in memory once written";
    ProceduralMaterial* read = Make<ProceduralMaterial>("");
    ASSERT_TRUE(ReadObjectStream(*read, bytes));
    const ProceduralMaterialData& back = read->GetProceduralData();
    EXPECT_EQ(0x81000u, back.m_Flags);
    EXPECT_EQ(3, back.m_LoadingBehavior);
    EXPECT_STREQ("bricks", back.m_PrototypeName.c_str());
    EXPECT_EQ(0x0102030405060708ull, back.m_Hash.hashData.u64[0]);
    EXPECT_EQ(256, read->GetWidth());
    EXPECT_EQ(7, read->GetAnimationUpdateRate());
    EXPECT_EQ(written->GetTextures(), read->GetTextures());
    EXPECT_EQ(archive->GetInstanceID(), read->GetSubstancePackagePPtr().GetInstanceID());
    ASSERT_EQ(1u, back.m_Inputs.size());
    const SubstanceInput& in = back.m_Inputs[0];
    EXPECT_STREQ("Shape", in.group.c_str());
    EXPECT_STREQ("input.other > 1", in.visibleIf.c_str());
    EXPECT_EQ(99u, in.internalIdentifier);
    EXPECT_FLOAT_EQ(2.5f, in.value.scalar[1]);
    EXPECT_EQ(2u, in.componentLabels.size());
    EXPECT_FLOAT_EQ(0.5f, in.step);
    EXPECT_EQ(std::set<uint32_t> { 5 }, in.alteredTexturesUID);
    ASSERT_EQ(1u, in.enumValues.size());
    EXPECT_STREQ("four", in.enumValues[0].text.c_str());
}

TEST_F(ProceduralSerializationTest, AnArchiveStoresItsPackageBytesAfterItsName)
{
    SubstanceArchive* archive = Make<SubstanceArchive>("pkg");
    const uint8_t package[5] = { 1, 2, 3, 4, 5 };
    archive->GetArchiveData()->m_PackageData.assign(package, package + 5);
    const dynamic_array<uint8_t> bytes = WriteObjectStream(*archive);
    // Name: 4 + 3 bytes and one of padding; then 4 + 5 bytes and three of padding.
    ASSERT_EQ(8u + 12u, bytes.size());
    EXPECT_EQ(5, bytes[8]);
    EXPECT_EQ(0, memcmp(package, &bytes[12], 5));

    SubstanceArchive* read = Make<SubstanceArchive>("");
    ASSERT_TRUE(ReadObjectStream(*read, bytes));
    read->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(5u, read->GetArchiveData()->m_PackageData.size());
    ProceduralMaterialData data;
    data.SetArchiveData(read->GetArchiveData());
    EXPECT_EQ(read, data.GetSubstancePackage());
    EXPECT_STREQ("pkg", data.GetSubstancePackageName());
}
