#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Tests/Helpers/ConsoleCapture.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"
#include "Tests/Runtime/Shaders/ComputeTestFixture.h"

#include <gtest/gtest.h>

#include <cstring>

class ComputeShaderTest : public ComputeTest
{
protected:
    // Two kernels over three constant buffers: "first" uses a and b, "second" uses c.
    ComputeShaderVariant TwoKernels()
    {
        ComputeShaderVariant variant = Variant(kGfxRendererMetal, 0);
        ComputeShaderKernel first = Kernel("first");
        first.cbs.push_back(Resource("a", 0));
        first.cbs.push_back(Resource("b", 1));
        first.textures.push_back(Resource("image", 3));
        first.inBuffers.push_back(Resource("input", 0));
        first.outBuffers.push_back(Resource("result", 1));
        first.outBuffers.push_back(Resource("image", 2));
        ComputeShaderKernel second = Kernel("second");
        second.cbs.push_back(Resource("c", 0));
        variant.kernels = { first, second };
        ComputeShaderCB a = ConstantBuffer("a", 64);
        a.params = { Param("late", 56), Param("fits", 48) };
        ComputeShaderCB b = ConstantBuffer("b", 16);
        b.params = { Param("bValue", 0) };
        ComputeShaderCB c = ConstantBuffer("c", 16);
        c.params = { Param("cValue", 0) };
        variant.constantBuffers = { a, b, c };
        return variant;
    }
};

TEST_F(ComputeShaderTest, AShaderWithoutAVariantForTheDeviceGainsAnEmptyOneAndDispatchesNothing)
{
    ComputeShader& shader = MakeShader({ Variant(kGfxRendererOpenGLCore, 6), Variant(kGfxRendererOpenGLES20, 2) });
    ASSERT_EQ(3u, shader.GetVariants().size());
    EXPECT_EQ(kGfxRendererMetal, shader.GetVariants()[2].targetRenderer);
    EXPECT_TRUE(shader.GetVariants()[2].kernels.empty());
    EXPECT_EQ(-1, shader.FindKernel(RavidoDev::FastPropertyName("first")));
    ConsoleCapture console;
    shader.DispatchComputeShader(0, 1, 1, 1);
    EXPECT_EQ(1, console.Count("Kernel index (0) out of range")) << console.Get();
    EXPECT_EQ(0, Device().dispatches);
}

// On an OpenGL ES device at level 3 (OpenGL ES 3.1): the exact level, else the highest lower
// level of the ES family, else a new empty variant.
TEST_F(ComputeShaderTest, OnAnOpenGLESDeviceTheHighestLevelNotAboveTheDevicesIsChosen)
{
    UseDevice(kGfxRendererOpenGLES3x);
    struct Case
    {
        std::vector<int> levels;
        int chosen; // index into the variants, or -1 for an appended empty one
    };
    const Case cases[] = {
        { { 2, 4 }, 0 }, { { 4 }, -1 }, { { 1, 2, 3 }, 2 }, { { 1, 2, 2 }, 1 }, // the earliest of equals
        { { 6, 13 }, -1 }, // the core family does not serve an ES device
    };
    for (const Case& c : cases)
    {
        std::vector<ComputeShaderVariant> variants;
        for (int level : c.levels)
        {
            variants.push_back(Variant(kGfxRendererOpenGLES3x, level));
            variants.back().kernels.push_back(Kernel("main"));
        }
        ComputeShader& shader = MakeShader(variants);
        ComputeShaderVariant* chosen = shader.GetCompatibleVariant(ComputeShader::kCurrentRenderer, 0);
        if (c.chosen < 0)
        {
            EXPECT_EQ(c.levels.size() + 1, shader.GetVariants().size());
            EXPECT_EQ(&shader.GetVariants().back(), chosen);
            EXPECT_EQ(kGfxLevelES31, chosen->targetLevel);
            EXPECT_EQ(-1, shader.FindKernel(RavidoDev::FastPropertyName("main")));
        }
        else
        {
            EXPECT_EQ(&shader.GetVariants()[c.chosen], chosen) << c.levels.size();
            EXPECT_EQ(0, shader.FindKernel(RavidoDev::FastPropertyName("main")));
        }
    }
}

TEST_F(ComputeShaderTest, AValueIsWrittenOnlyWhenItLiesInsideItsConstantBuffer)
{
    ComputeShader& shader = MakeShader({ TwoKernels() });
    const uint8_t value[16] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    shader.SetValueParam(RavidoDev::FastPropertyName("late"), 16, value);
    EXPECT_EQ(0u, shader.GetDirtyMask()) << "56 + 16 passes the end of the 64-byte buffer";
    EXPECT_EQ(std::vector<uint8_t>(96, 0),
        std::vector<uint8_t>(shader.GetConstantBufferData(), shader.GetConstantBufferData() + 96));
    shader.SetValueParam(RavidoDev::FastPropertyName("fits"), 16, value);
    EXPECT_EQ(1u, shader.GetDirtyMask());
    EXPECT_EQ(0, memcmp(shader.GetConstantBufferData() + 48, value, 16));
    shader.SetValueParam(RavidoDev::FastPropertyName("cValue"), 4, value);
    EXPECT_EQ(5u, shader.GetDirtyMask());
    EXPECT_EQ(80u, shader.GetConstantBufferOffset(2)) << "buffers lie back to back";
    EXPECT_EQ(0, memcmp(shader.GetConstantBufferData() + 80, value, 4));
    shader.SetValueParam(RavidoDev::FastPropertyName("cValue"), -4, value);
    shader.SetValueParam(RavidoDev::FastPropertyName("nothing"), 4, value);
    EXPECT_EQ(5u, shader.GetDirtyMask());
    EXPECT_EQ(0, Device().uniformSets) << "a name in a constant buffer never becomes a uniform";
}

TEST_F(ComputeShaderTest, ADispatchCleansOnlyTheBuffersOfItsKernel)
{
    ComputeShader& shader = MakeShader({ TwoKernels() });
    const float value = 2.0f;
    shader.SetValueParam(RavidoDev::FastPropertyName("fits"), 4, &value);
    shader.SetValueParam(RavidoDev::FastPropertyName("bValue"), 4, &value);
    shader.SetValueParam(RavidoDev::FastPropertyName("cValue"), 4, &value);
    ASSERT_EQ(7u, shader.GetDirtyMask());
    shader.DispatchComputeShader(0, 8, 1, 1);
    EXPECT_EQ(1, Device().dispatches);
    EXPECT_EQ(7u, Device().lastConstantBuffers.dirtyMask) << "the device hears which buffers changed";
    EXPECT_EQ((std::vector<int> { 0, 1, -1 }), Device().lastConstantBuffers.bindPoints);
    EXPECT_EQ(4u, shader.GetDirtyMask()) << "c is used only by the other kernel";
    shader.DispatchComputeShader(1, 8, 1, 1);
    EXPECT_EQ(0u, shader.GetDirtyMask());
}

TEST_F(ComputeShaderTest, TexturesAndBuffersBindByNameAndAnOutputIsATextureOrABuffer)
{
    ComputeShader& shader = MakeShader({ TwoKernels() });
    shader.SetTextureParam(0, RavidoDev::FastPropertyName("image"), 42, kTexDim2D);
    shader.SetBufferParam(0, RavidoDev::FastPropertyName("input"), 7);
    shader.SetBufferParam(0, RavidoDev::FastPropertyName("result"), 8);
    shader.SetTextureParam(5, RavidoDev::FastPropertyName("image"), 43, kTexDim2D);
    shader.DispatchComputeShader(0, 1, 1, 1);
    const ComputeRecordingDevice::ResourceUpdate& bound = Device().lastResources;
    EXPECT_EQ(std::vector<TextureID> { 42 }, bound.textures) << "the input texture";
    EXPECT_EQ(std::vector<ComputeBufferID> { 7 }, bound.inBuffers);
    ASSERT_EQ(2u, bound.outUnits.size());
    EXPECT_EQ(1u, bound.outUnits[0]);
    EXPECT_EQ(8u, bound.outBuffers[0]);
    EXPECT_EQ(2u | 0x80000000u, bound.outUnits[1]) << "the same name as an output target";
    EXPECT_EQ(42u, bound.outTextures[1]);

    shader.SetBufferParam(0, RavidoDev::FastPropertyName("image"), 9);
    shader.DispatchComputeShader(0, 1, 1, 1);
    EXPECT_EQ(2u, Device().lastResources.outUnits[1]) << "a buffer again";
    EXPECT_EQ(9u, Device().lastResources.outBuffers[1]);
}

// Kernels whose resources pass the device's binding arrays, or a variant with more constant
// buffers than the device takes, are refused: their dispatch reports them invalid.
TEST_F(ComputeShaderTest, AKernelWithMoreResourcesThanTheBindingsHoldIsInvalid)
{
    ComputeShaderVariant variant = TwoKernels();
    for (int i = 0; i < 17; ++i)
        variant.kernels[1].outBuffers.push_back(Resource("many", i));
    ComputeShader& shader = MakeShader({ variant });
    ConsoleCapture console;
    shader.DispatchComputeShader(1, 1, 1, 1);
    EXPECT_EQ(1, console.Count("Kernel at index (1) is invalid")) << console.Get();
    shader.DispatchComputeShader(0, 1, 1, 1);
    EXPECT_EQ(1, Device().dispatches) << "the other kernel still runs";

    ComputeShaderVariant crowded = TwoKernels();
    while (crowded.constantBuffers.size() <= 16)
        crowded.constantBuffers.push_back(ConstantBuffer("extra", 16));
    ComputeShader& refused = MakeShader({ crowded });
    console.Clear();
    refused.DispatchComputeShader(0, 1, 1, 1);
    EXPECT_EQ(1, console.Count("Kernel at index (0) is invalid")) << console.Get();
    const float value = 1.0f;
    refused.SetValueParam(RavidoDev::FastPropertyName("fits"), 4, &value);
    EXPECT_EQ(0u, refused.GetDirtyMask()) << "no buffer is laid out";
    EXPECT_EQ(1, Device().dispatches);
}

TEST_F(ComputeShaderTest, AConstantBufferLargerThanADeviceTakesIsRefusedBeforeAnythingIsAllocated)
{
    // Its bytes are not in the file: a damaged stored size alone would decide the allocation.
    struct Case
    {
        int32_t byteSize;
        bool laidOut;
    };
    const Case cases[] = { { 65536, true }, { 65537, false }, { -16, false } };
    for (const Case& row : cases)
    {
        ComputeShaderVariant variant = TwoKernels();
        variant.constantBuffers[2].byteSize = row.byteSize;
        ConsoleCapture console;
        ComputeShader& shader = MakeShader({ variant });
        EXPECT_EQ(row.laidOut ? 64 + 16 + row.byteSize : 0, shader.GetConstantBufferDataSize()) << row.byteSize;
        EXPECT_EQ(!row.laidOut, console.Contains("constant buffer of")) << row.byteSize << console.Get();
        const float value = 1.0f;
        shader.SetValueParam(RavidoDev::FastPropertyName("fits"), 4, &value);
        EXPECT_EQ(row.laidOut ? 1u : 0u, shader.GetDirtyMask()) << row.byteSize;
    }
}

TEST_F(ComputeShaderTest, WithoutComputeSupportADispatchIsRefusedAndCleanupReleasesTheDevicesObjects)
{
    ComputeShader& shader = MakeShader({ TwoKernels() });
    EXPECT_EQ(2, Device().livePrograms);
    EXPECT_EQ(3, Device().liveConstantBuffers);
    GetGraphicsCaps().hasComputeShaders = false;
    ConsoleCapture console;
    shader.DispatchComputeShader(0, 1, 1, 1);
    EXPECT_EQ(1, console.Count("Platform does not support compute shaders")) << console.Get();
    EXPECT_EQ(0, Device().dispatches);
    // A reload makes the runtime data anew: values set before are gone.
    GetGraphicsCaps().hasComputeShaders = true;
    const float value = 1.0f;
    shader.SetValueParam(RavidoDev::FastPropertyName("fits"), 4, &value);
    shader.AwakeFromLoad(kDefaultAwakeFromLoad);
    EXPECT_EQ(0u, shader.GetDirtyMask());
    EXPECT_EQ(2, Device().livePrograms);
    shader.MainThreadCleanup();
    EXPECT_EQ(0, Device().livePrograms);
    EXPECT_EQ(0, Device().liveConstantBuffers);
}

TEST_F(ComputeShaderTest, OnAnOpenGLDeviceValuesTravelAsTheProgramsUniforms)
{
    UseDevice(kGfxRendererOpenGLES3x);
    ComputeShaderVariant variant = TwoKernels();
    variant.targetRenderer = kGfxRendererOpenGLES3x;
    variant.targetLevel = kGfxLevelES31;
    Device().uniformsToReport = { Param("fits", 0) };
    ComputeShader& shader = MakeShader({ variant });
    EXPECT_TRUE(shader.GetConstantBuffers().empty());
    const float value = 1.0f;
    shader.SetValueParam(RavidoDev::FastPropertyName("fits"), 4, &value);
    EXPECT_EQ(2, Device().uniformSets) << "one per kernel that has the uniform";
}

// The stored form round-trips with every field and reading interns the names again.
TEST_F(ComputeShaderTest, TheStoredFormReadsBackWithEveryField)
{
    ComputeShaderVariant variant = TwoKernels();
    variant.resourcesResolved = true;
    variant.kernels[0].inBuffers[0].counter.bindpoint = 3;
    variant.kernels[0].inBuffers[0].counter.offset = 4;
    variant.kernels[0].inBuffers[0].generatedName = RavidoDev::FastPropertyName("input_generated");
    ComputeShaderBuiltinSampler sampler;
    sampler.sampler = 2;
    sampler.bindPoint = 5;
    variant.kernels[0].builtinSamplers.push_back(sampler);
    ComputeShader& written = MakeShader({ variant });
    written.SetName("shader");
    const dynamic_array<uint8_t> bytes = WriteObjectStream(written);

    ComputeShader* read = VELTO_NEW(ComputeShader, kMemShader)(kMemShader, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(read);
    ASSERT_TRUE(ReadObjectStream(*read, bytes));
    EXPECT_STREQ("shader", read->GetName());
    ASSERT_EQ(1u, read->GetVariants().size());
    const ComputeShaderVariant& back = read->GetVariants()[0];
    EXPECT_TRUE(back.resourcesResolved);
    ASSERT_EQ(2u, back.kernels.size());
    EXPECT_EQ(RavidoDev::FastPropertyName("second").index, back.kernels[1].name.index);
    EXPECT_EQ(variant.kernels[0].code, back.kernels[0].code);
    EXPECT_EQ(3, back.kernels[0].inBuffers[0].counter.bindpoint);
    EXPECT_EQ(4, back.kernels[0].inBuffers[0].counter.offset);
    EXPECT_EQ(RavidoDev::FastPropertyName("input_generated").index, back.kernels[0].inBuffers[0].generatedName.index);
    ASSERT_EQ(1u, back.kernels[0].builtinSamplers.size());
    EXPECT_EQ(2u, back.kernels[0].builtinSamplers[0].sampler);
    ASSERT_EQ(3u, back.constantBuffers.size());
    EXPECT_EQ(64, back.constantBuffers[0].byteSize);
    EXPECT_EQ(56, back.constantBuffers[0].params[0].offset);
    DestroySingleObject(read);
}

// Values and bindings always go by the variant of the current device; one that differs from the
// variant the kernels were made from (the device changed) binds nothing instead of reading past
// its lists.
TEST_F(ComputeShaderTest, BindingsAfterTheDeviceChangedTouchNothingOfTheOldKernels)
{
    ComputeShader& shader = MakeShader({ TwoKernels() });
    UseDevice(kGfxRendererOpenGLES3x);
    shader.SetTextureParam(0, RavidoDev::FastPropertyName("image"), 42, kTexDim2D);
    shader.SetBufferParam(0, RavidoDev::FastPropertyName("input"), 7);
    const float value = 1.0f;
    shader.SetValueParam(RavidoDev::FastPropertyName("fits"), 4, &value);
    EXPECT_EQ(0u, shader.GetDirtyMask());
    EXPECT_EQ(2, shader.GetKernelCount());
    EXPECT_EQ(0u, shader.GetKernelState(0)->textures[0]);
}
