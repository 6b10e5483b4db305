#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Shaders/Procedural/ProceduralTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
SubstanceEnumItem Item(int value, const char* text)
{
    SubstanceEnumItem item;
    item.value = value;
    item.text = text;
    return item;
}
} // namespace

class ProceduralMaterialTest : public ProceduralTest
{
protected:
    // A material with one output texture, awoken.
    ProceduralMaterial* MaterialWithOutput(const char* name)
    {
        ProceduralMaterial* material = Make<ProceduralMaterial>(name);
        ProceduralTexture* texture = Make<ProceduralTexture>("output");
        material->GetTextures().push_back(PPtr<ProceduralTexture>(texture));
        material->AwakeFromLoad(kDefaultAwakeFromLoad);
        return material;
    }
};

TEST_F(ProceduralMaterialTest, InputQueriesReadTheStoredValuesAndAnswerDefaultsForMissingNames)
{
    ProceduralMaterial* material = Make<ProceduralMaterial>("Bricks");
    std::vector<SubstanceInput>& inputs = material->GetProceduralData().m_Inputs;
    inputs.push_back(Input("size", 1, 3.0f, 4.0f));
    inputs.push_back(Input("half", 0, 0.5f));
    inputs.push_back(Input("more", 0, 0.51f));
    SubstanceInput choice = Input("choice", 4, 2.9f);
    choice.enumValues = { Item(5, "five"), Item(0, "zero"), Item(2, "two") };
    inputs.push_back(choice);
    SubstanceInput negative = choice;
    negative.name = "negative";
    negative.value.scalar[0] = -0.5f;
    inputs.push_back(negative);
    SubstanceInput huge = choice;
    huge.name = "huge";
    huge.value.scalar[0] = 1e30f;
    inputs.push_back(huge);

    EXPECT_EQ((std::vector<std::string> { "size", "half", "more", "choice", "negative", "huge" }),
        material->GetSubstanceProperties());
    EXPECT_FLOAT_EQ(3.0f, material->GetSubstanceFloat("size"));
    EXPECT_EQ(Vector4f(3.0f, 4.0f, 0.0f, 0.0f), material->GetSubstanceVector("size"));
    EXPECT_FALSE(material->GetSubstanceBoolean("half")) << "exactly 0.5 is false";
    EXPECT_TRUE(material->GetSubstanceBoolean("more"));
    EXPECT_EQ(2, material->GetSubstanceEnum("choice")) << "2.9 matches the item of value 2";
    EXPECT_EQ(1, material->GetSubstanceEnum("negative")) << "-0.5 matches the item of value 0";
    EXPECT_EQ(-1, material->GetSubstanceEnum("huge"));
    EXPECT_FALSE(material->HasSubstanceProperty("Size")) << "names compare exactly";
    EXPECT_EQ(0.0f, material->GetSubstanceFloat("missing"));
    EXPECT_FALSE(material->GetSubstanceBoolean("missing"));
    EXPECT_EQ(Vector4f(0.0f, 0.0f, 0.0f, 0.0f), material->GetSubstanceVector("missing"));
    EXPECT_EQ(-1, material->GetSubstanceEnum("missing"));
    EXPECT_EQ(nullptr, material->GetSubstanceTexture("size"));
    EXPECT_EQ(nullptr, material->GetSubstanceHandle());

    // Without a generation backend a value stays as loaded.
    material->SetSubstanceFloat("size", 9.0f);
    material->SetSubstanceBoolean("half", true);
    material->SetSubstanceEnum("choice", 0);
    EXPECT_FLOAT_EQ(3.0f, material->GetSubstanceFloat("size"));
    EXPECT_FALSE(material->GetSubstanceBoolean("half"));
    EXPECT_EQ(2, material->GetSubstanceEnum("choice"));
    EXPECT_FALSE(IsSubstanceSupported());

    material->CacheSubstanceProperty("size", true);
    EXPECT_TRUE(material->IsSubstancePropertyCached("size"));
    material->CacheSubstanceProperty("size", false);
    EXPECT_FALSE(material->IsSubstancePropertyCached("size"));
}

TEST_F(ProceduralMaterialTest, SetSizeMirrorsIntoTheOutputSizeInputWhenThereIsOne)
{
    ProceduralMaterial* material = Make<ProceduralMaterial>("Bricks");
    material->SetSize(256, 128);
    EXPECT_EQ(256, material->GetWidth());
    EXPECT_EQ(128, material->GetHeight());
    material->GetProceduralData().m_Inputs.push_back(Input("$outputsize", 8, 0.0f));
    material->SetSize(1024, 512);
    EXPECT_EQ(Vector4f(1024.0f, 512.0f, 0.0f, 0.0f), material->GetSubstanceVector("$outputsize"));
}

TEST_F(ProceduralMaterialTest, ATextureGoesToTheRecordOfItsImageInput)
{
    ProceduralMaterial* material = Make<ProceduralMaterial>("Bricks");
    Texture2D* picture = Make<Texture2D>("picture");
    ProceduralMaterialData& data = material->GetProceduralData();
    for (const char* name : { "first", "number", "second", "third" })
    {
        data.m_Inputs.push_back(Input(name, 5, 0.0f));
        data.m_Inputs.back().type = std::strcmp(name, "number") == 0 ? 1 : 8;
    }
    data.m_TextureInputs.resize(3);
    material->SetSubstanceTexture("third", picture);
    EXPECT_EQ(picture->GetInstanceID(), data.m_TextureInputs[2].texture);
    EXPECT_EQ(0, data.m_TextureInputs[0].texture);
    material->SetSubstanceTexture("number", picture);
    material->SetSubstanceTexture("third", nullptr);
    EXPECT_EQ(0, data.m_TextureInputs[2].texture);

    data.m_TextureInputs.resize(2);
    material->SetSubstanceTexture("third", picture);
    EXPECT_EQ(0, data.m_TextureInputs[0].texture + data.m_TextureInputs[1].texture) << "no record: nothing changes";

    data.m_Inputs[0].value.texture = PPtr<Texture2D>(picture);
    EXPECT_TRUE(material->HasNonVoidImageInput());
    EXPECT_EQ(picture, material->GetSubstanceTexture("first")) << "an image input of internal type 5";
}

TEST_F(ProceduralMaterialTest, AnimationUpdatesWaitForTheirRate)
{
    ProceduralMaterial* material = Make<ProceduralMaterial>("Bricks");
    ASSERT_EQ(42, material->GetAnimationUpdateRate());
    struct Step
    {
        float time;
        float lastAfter;
    };
    const Step steps[] = { { 0.0f, 0.0f }, { 0.03f, 0.0f }, { 0.05f, 0.05f }, { 0.01f, 0.01f } };
    for (const Step& step : steps)
    {
        material->UpdateAnimation(step.time);
        EXPECT_FLOAT_EQ(step.lastAfter, material->GetLastAnimationTime()) << step.time;
    }
    material->SetAnimationUpdateRate(0);
    material->UpdateAnimation(10.0f);
    EXPECT_FLOAT_EQ(0.01f, material->GetLastAnimationTime()) << "a rate of 0 never updates";
}

TEST_F(ProceduralMaterialTest, AMaterialWithoutOutputsOrWithAMissingOneIsBroken)
{
    ProceduralMaterial* empty = Make<ProceduralMaterial>("empty");
    empty->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(empty->GetProceduralData().m_Flags & ProceduralMaterialData::kFlagBroken);

    ProceduralMaterial* missing = Make<ProceduralMaterial>("missing");
    ProceduralTexture* texture = Make<ProceduralTexture>("output");
    missing->GetTextures() = { PPtr<ProceduralTexture>(texture), PPtr<ProceduralTexture>() };
    missing->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(missing->GetProceduralData().m_Flags & ProceduralMaterialData::kFlagBroken);
    EXPECT_EQ(2u, missing->GetProceduralData().m_TexturesData.size());
    EXPECT_EQ(missing, texture->GetOwner());
    EXPECT_EQ(missing->GetInstanceID(), missing->GetProceduralData().m_OwnerMaterial.GetInstanceID());

    // An output reference naming an object of another class counts as missing.
    ProceduralMaterial* wrong = Make<ProceduralMaterial>("wrong");
    Texture2D* other = Make<Texture2D>("other");
    wrong->GetTextures() = { PPtr<ProceduralTexture>() };
    wrong->GetTextures()[0].SetInstanceID(other->GetInstanceID());
    wrong->AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_TRUE(wrong->GetProceduralData().m_Flags & ProceduralMaterialData::kFlagBroken);
    EXPECT_TRUE(wrong->GetTextures()[0].IsNull());

    ProceduralMaterial* whole = MaterialWithOutput("whole");
    EXPECT_FALSE(whole->GetProceduralData().m_Flags & ProceduralMaterialData::kFlagBroken);
    EXPECT_EQ(whole->GetTextures()[0].GetInstanceID(), whole->GetGeneratedTexture("output")->GetInstanceID());
    EXPECT_EQ(nullptr, whole->GetGeneratedTexture("none"));
}

TEST_F(ProceduralMaterialTest, ACloneSharesThePackageAndOutputsWithItsFlagsMarked)
{
    ProceduralMaterial* source = MaterialWithOutput("Bricks");
    ProceduralMaterialData& data = source->GetProceduralData();
    data.m_Flags = 0x28;
    data.m_Inputs.push_back(Input("size", 1, 3.0f));
    data.m_PrototypeName = "bricks";
    data.m_LoadingBehavior = 2;
    SubstanceArchive* archive = Make<SubstanceArchive>("package");
    data.SetArchiveData(archive->GetArchiveData());
    source->SetSize(64, 32);
    const int referencesBefore = archive->GetArchiveData()->GetRefCount();

    ProceduralMaterial* copy = source->Clone();
    Keep(copy);
    const ProceduralMaterialData& copied = copy->GetProceduralData();
    EXPECT_EQ(0x88u, copied.m_Flags);
    EXPECT_EQ(archive->GetArchiveData(), copied.m_ArchiveData);
    EXPECT_EQ(referencesBefore + 1, archive->GetArchiveData()->GetRefCount());
    EXPECT_EQ(source->GetTextures(), copy->GetTextures());
    EXPECT_FLOAT_EQ(3.0f, copy->GetSubstanceFloat("size"));
    EXPECT_STREQ("bricks", copied.m_PrototypeName.c_str());
    EXPECT_EQ(2, copied.m_LoadingBehavior);
    EXPECT_EQ(64, copy->GetWidth());
    copy->RebuildClone();
    EXPECT_EQ(0x80u, copy->GetProceduralData().m_Flags);

    // A renderer's own copy of a procedural material is its clone.
    Velto::Material* instance = Velto::Material::GetInstantiatedMaterial(source, archive, true);
    Keep(instance);
    ASSERT_EQ(kClassIDProceduralMaterial, instance->GetClassID());
    EXPECT_EQ(0x88u, static_cast<ProceduralMaterial*>(instance)->GetProceduralData().m_Flags);
    EXPECT_EQ(archive->GetInstanceID(), instance->GetOwnerInstanceID());
}

TEST_F(ProceduralMaterialTest, SetDataKeepsTheCurrentValuesByPosition)
{
    ProceduralMaterial* material = MaterialWithOutput("Bricks");
    material->GetProceduralData().m_Inputs = { Input("a", 0, 1.0f), Input("b", 0, 2.0f) };
    ProceduralMaterialData incoming;
    incoming.m_Inputs = { Input("x", 0, 10.0f), Input("y", 0, 20.0f), Input("z", 0, 30.0f) };
    incoming.m_Flags = 0x1000;
    material->SetData(incoming);
    EXPECT_EQ((std::vector<std::string> { "x", "y", "z" }), material->GetSubstanceProperties());
    EXPECT_FLOAT_EQ(1.0f, material->GetSubstanceFloat("x"));
    EXPECT_FLOAT_EQ(2.0f, material->GetSubstanceFloat("y"));
    EXPECT_FLOAT_EQ(30.0f, material->GetSubstanceFloat("z"));
    EXPECT_EQ(0x1000u, material->GetProceduralData().m_Flags);
}

TEST_F(ProceduralMaterialTest, AlphaSourcesTakeTheOutputUIDOfTheirSource)
{
    ProceduralMaterial* material = Make<ProceduralMaterial>("Bricks");
    std::vector<ProceduralTextureData>& records = material->GetProceduralData().m_TexturesData;
    records.resize(4);
    records[0].Type = 1;
    records[0].m_SubstanceTextureUID = 0x1111111100000001ull;
    records[1].AlphaSource = 1;
    records[1].m_AlphaSourceUID = 0x00000000000000AAull;
    records[2].AlphaSource = 9; // no record of that type
    records[2].m_AlphaSourceUID = 0x5ull;
    records[3].AlphaSource = 1;
    records[3].m_AlphaSourceUID = 0x2222222200000003ull; // already filled
    material->FixAlphaSourcesUIDs();
    EXPECT_EQ(0x11111111000000AAull, records[1].m_AlphaSourceUID);
    EXPECT_EQ(0x5ull, records[2].m_AlphaSourceUID);
    EXPECT_EQ(0x2222222200000003ull, records[3].m_AlphaSourceUID);
    records[0].SetSubstanceShuffledUID(0x77);
    EXPECT_EQ(0x1111111100000077ull, records[0].m_SubstanceTextureUID);
}

TEST_F(ProceduralMaterialTest, MemoryBudgetsAndCacheLevelsFollowTheCacheSize)
{
    struct Case
    {
        int size;
        int64_t budget;
        int cacheLevel;
    };
    const Case cases[]
        = { { 0, 134217728, 1 }, { 1, 268435456, 2 }, { 2, 536870912, 3 }, { 3, 0, 3 }, { 4, 1, 0 }, { -1, 1, 0 } };
    SubstanceData* data = SubstanceData::Create();
    EXPECT_EQ(4, data->memoryBudget);
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.budget, GetProceduralMemoryBudget(c.size)) << c.size;
        data->SetProceduralMemoryBudget(c.size);
        EXPECT_EQ(c.cacheLevel, data->cacheLevel) << c.size;
        EXPECT_EQ(c.size, data->memoryBudget);
    }
    data->OnMaterialBeginLoading();
    EXPECT_TRUE(data->AreMaterialsLoading());
    data->OnMaterialFinishedLoading();
    EXPECT_FALSE(data->AreMaterialsLoading());
    const uint8_t graph[5] = { 1, 2, 3, 4, 5 };
    ASSERT_TRUE(ProceduralMaterial::AddSubstanceGraphData(data, graph, sizeof(graph), {}));
    EXPECT_EQ(0, memcmp(graph, data->graphData, sizeof(graph)));
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(data->graphData) % 32);
    data->Release();
}

// Copies share the graph data, the package and the raw buffers, each holding one reference.
TEST_F(ProceduralMaterialTest, CopiedRecordsHoldOneReferenceOnEverythingTheyShare)
{
    ProceduralMaterialData* source = new ProceduralMaterialData();
    source->m_SubstanceData = SubstanceData::Create();
    SubstanceArchive* archive = Make<SubstanceArchive>("package");
    SubstanceArchiveData* archiveData = archive->GetArchiveData();
    source->SetArchiveData(archiveData);
    SubstanceRawTextureShared* raw
        = VELTO_NEW(SubstanceRawTextureShared, kMemSubstance)(kMemSubstance, VELTO_MALLOC(kMemSubstance, 16));
    source->SetTextureRawData(7, raw);
    raw->Release();
    EXPECT_EQ(1, raw->GetRefCount());
    source->m_TextureInputs.resize(1);
    source->m_TextureInputs[0].texture = 3;
    source->m_TextureInputs[0].GetImage();

    ProceduralMaterialData copy(*source);
    EXPECT_EQ(2, source->m_SubstanceData->refCount.load());
    EXPECT_EQ(3, archiveData->GetRefCount()) << "the archive, the source and the copy";
    EXPECT_EQ(2, raw->GetRefCount());
    EXPECT_EQ(raw, copy.GetTextureRawData(7));
    EXPECT_EQ(3, copy.m_TextureInputs[0].texture);
    EXPECT_FALSE(copy.m_TextureInputs[0].HasImage()) << "a copied input does not share the image";
    const ProceduralMaterialData& same = copy;
    copy = same;
    EXPECT_EQ(2, raw->GetRefCount()) << "copying onto itself changes nothing";

    EXPECT_TRUE(copy.RemoveTextureRawData(7));
    EXPECT_FALSE(copy.RemoveTextureRawData(7));
    EXPECT_EQ(1, raw->GetRefCount());
    delete source;
    EXPECT_EQ(2, archiveData->GetRefCount());
    EXPECT_EQ(1, copy.m_SubstanceData->refCount.load());
}

TEST_F(ProceduralMaterialTest, ImageInputsBecomeGrayOrSixteenBitSamplesForTheGenerationSide)
{
    TextureInput input;
    Image* image = input.GetImage();
    image->SetImage(2, 1, kTexFormatRGB24, false);
    const uint8_t rgb[6] = { 30, 60, 90, 255, 255, 255 };
    memcpy(image->GetImageData(), rgb, sizeof(rgb));
    input.CheckFor16bOrGrayscaleConversion(true, true, 3);
    ASSERT_NE(nullptr, input.GetBuffer());
    EXPECT_EQ(180 * 256 / 3, input.GetBuffer()[0]);
    EXPECT_EQ(765 * 256 / 3, input.GetBuffer()[1]);

    input.CheckFor16bOrGrayscaleConversion(true, false, 3);
    ASSERT_TRUE(input.HasImage());
    EXPECT_EQ(kTexFormatAlpha8, input.image->GetFormat());
    EXPECT_EQ(60, input.image->GetImageData()[0]);
    EXPECT_EQ(255, input.image->GetImageData()[1]);
    EXPECT_EQ(input.image->GetImageData(), input.pixels);

    input.CheckFor16bOrGrayscaleConversion(false, true, 1);
    EXPECT_EQ(60 * 257, input.GetBuffer()[0]);
    input.Clean();
    EXPECT_FALSE(input.HasImage());
    EXPECT_EQ(nullptr, input.GetBuffer());
}

// A record handed to an output replaces its description but never what the output itself knows
// of the device.
TEST_F(ProceduralMaterialTest, SyncingOutputsKeepsEachTexturesOwnUploadState)
{
    ProceduralMaterial* material = MaterialWithOutput("Bricks");
    ProceduralTexture* texture = ResolveOfClass(material->GetTextures()[0]);
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    ASSERT_EQ(ProceduralTextureData::kPlaceholderUploaded, texture->GetOutputData().m_UploadState);
    ProceduralMaterialData incoming;
    ProceduralTextureData record;
    record.m_Texture = PPtr<ProceduralTexture>(texture);
    record.Type = 5;
    record.m_Generated = true;
    incoming.m_TexturesData.push_back(record);
    material->SetData(incoming);
    EXPECT_EQ(5, texture->GetOutputData().Type);
    EXPECT_EQ(ProceduralTextureData::kPlaceholderUploaded, texture->GetOutputData().m_UploadState);
    EXPECT_TRUE(texture->GetOutputData().m_UploadFlags & ProceduralTextureData::kUploadedToDevice);
    EXPECT_FALSE(material->GetProceduralData().m_TexturesData[0].m_Generated) << "the output has no size yet";

    ProceduralMaterialData copied;
    copied.CopyFromMaterial(*material);
    EXPECT_TRUE(copied.m_TexturesData[0].m_Generated) << "an output of the material that resolves";
}
