#include "Runtime/GfxDevice/ComputeShaderRecords.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"
#include "Runtime/GfxDevice/opengles/GLIncludes.h"
#include "Runtime/GfxDevice/opengles/GlslParamsGLES.h"
#include "Runtime/GfxDevice/opengles/MemoryBarriersGLES.h"
#include "Runtime/GfxDevice/opengles/RenderSurfaceGLES.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

#include <cstring>
#include <vector>

namespace
{
const char kEmptyKernel[] = "#version 310 es\nlayout(local_size_x = 1) in;\nvoid main() {}\n";

ComputeProgramHandle CreateProgram(GfxDeviceGLES& device, const char* source)
{
    return device.CreateComputeProgram(reinterpret_cast<const uint8_t*>(source), static_cast<unsigned>(strlen(source)));
}

TEST_F(FakeGLTest, BarriersAreIssuedOnlyForWritesNotYetOrdered)
{
    InitAt(kGfxLevelES31);
    MemoryBarriersGLES barriers;
    EXPECT_EQ(1u, barriers.GetCounter());
    EXPECT_EQ(static_cast<uint32_t>(MemoryBarriersGLES::kDefaultMask), barriers.GetMask());

    // A write at time 0 came before every barrier.
    barriers.BeforeDraw(0, gl::kBarrierShaderStorage);
    barriers.Flush(api);
    EXPECT_EQ(0, fake.Count("glMemoryBarrier"));
    EXPECT_EQ(1u, barriers.GetCounter()) << "nothing pending: the counter does not move";

    // Bits outside the mask wait for a later batch; the mask is reset by the batch.
    barriers.BeforeDraw(1, gl::kBarrierShaderStorage);
    barriers.BeforeDraw(1, gl::kBarrierBufferUpdate);
    barriers.Flush(api);
    std::vector<FakeGL::Call> issued = fake.CallsOf("glMemoryBarrier");
    ASSERT_EQ(1u, issued.size());
    EXPECT_EQ(GL_SHADER_STORAGE_BARRIER_BIT, issued[0].args[0]);
    EXPECT_EQ(static_cast<uint32_t>(GL_BUFFER_UPDATE_BARRIER_BIT), barriers.GetPendingBits());
    EXPECT_EQ(1u, barriers.GetLastBarrierTime(gl::kBarrierShaderStorage));
    EXPECT_EQ(2u, barriers.GetCounter());

    // An immediate barrier clears its pending bit; a second one for the same write is skipped.
    fake.ClearCalls();
    barriers.Immediate(api, 1, gl::kBarrierBufferUpdate);
    barriers.Immediate(api, 1, gl::kBarrierBufferUpdate);
    issued = fake.CallsOf("glMemoryBarrier");
    ASSERT_EQ(1u, issued.size());
    EXPECT_EQ(GL_BUFFER_UPDATE_BARRIER_BIT, issued[0].args[0]);
    EXPECT_EQ(0u, barriers.GetPendingBits());

    // With nothing pending the mask of the next batch is kept.
    barriers.SetMask(MemoryBarriersGLES::kDispatchMask);
    barriers.Flush(api);
    EXPECT_EQ(static_cast<uint32_t>(MemoryBarriersGLES::kDispatchMask), barriers.GetMask());
}

// The device at OpenGL ES 3.1 on the recording GL.
class ComputeFakeGLESTest : public FakeGLESDeviceTest
{
protected:
    void StartES31Device()
    {
        fake.version = "OpenGL ES 3.1 Fake";
        device = VELTO_NEW(GfxDeviceGLES, kMemGfxDevice)();
        ASSERT_TRUE(device->Init(kGfxLevelES31));
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
        fake.ClearCalls();
    }
};

TEST_F(ComputeFakeGLESTest, ABufferWrittenByADispatchGetsOneBarrierAtTheNextDraw)
{
    StartES31Device();
    const ComputeBufferID id = device->CreateComputeBufferID();
    device->CreateComputeBuffer(id, 16, 4, 0);
    const std::vector<uint8_t> input(64, 1);
    device->SetComputeBufferData(id, input.data(), 64);
    ComputeProgramHandle program = CreateProgram(*device, kEmptyKernel);
    ASSERT_TRUE(program.IsValid());
    const unsigned unit = 0;
    device->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 1, &id,
        nullptr, nullptr, &unit, nullptr);
    device->DispatchComputeProgram(program, 1, 1, 1);
    EXPECT_EQ(1, fake.Count("glDispatchCompute"));

    for (int draw = 0; draw < 2; ++draw)
    {
        SCOPED_TRACE(draw);
        fake.ClearCalls();
        // Read as shader storage by the draw.
        device->SetComputeBuffer(id, 0, -1, -1, false, true, false);
        device->DrawNullGeometry(kPrimitivePoints, 1, 1);
        const std::vector<FakeGL::Call> barriers = fake.CallsOf("glMemoryBarrier");
        if (draw == 0)
        {
            ASSERT_EQ(1u, barriers.size());
            EXPECT_EQ(GL_SHADER_STORAGE_BARRIER_BIT, barriers[0].args[0]);
        }
        else
        {
            EXPECT_TRUE(barriers.empty());
        }
    }
    device->DestroyComputeProgram(program);
    EXPECT_FALSE(program.IsValid());
    device->DestroyComputeBuffer(id);
    EXPECT_TRUE(device->GetComputeState().buffers.empty());
}

TEST_F(ComputeFakeGLESTest, CountersSharingAStagingSlotHandTheirValuesOver)
{
    StartES31Device();
    const ComputeBufferID first = device->CreateComputeBufferID();
    const ComputeBufferID second = device->CreateComputeBufferID();
    device->CreateComputeBuffer(first, 4, 4, ComputeBufferGLES::kFlagAppend);
    device->CreateComputeBuffer(second, 4, 4, ComputeBufferGLES::kFlagCounter);
    ASSERT_NE(nullptr, device->GetComputeState().buffers.at(first).counter);
    fake.ClearCalls();

    // The first counter moves into slot 1 (offset 4) of the staging buffer.
    device->SetComputeBuffer(first, 0, 2, 4, false, false, true);
    EXPECT_EQ(1, fake.Count("glCopyBufferSubData"));
    EXPECT_EQ(first, device->GetComputeState().stagingOwners[1]);
    // Binding it again keeps the slot: nothing is copied.
    device->SetComputeBuffer(first, 0, 2, 4, false, false, true);
    EXPECT_EQ(1, fake.Count("glCopyBufferSubData"));

    // The second takes the slot: the first one's value goes back to its own counter first.
    fake.ClearCalls();
    device->SetComputeBuffer(second, 1, 2, 4, false, false, true);
    const std::vector<FakeGL::Call> copies = fake.CallsOf("glCopyBufferSubData");
    ASSERT_EQ(2u, copies.size());
    EXPECT_EQ((std::vector<int64_t> { GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 4, 0, 4 }), copies[0].args);
    EXPECT_EQ((std::vector<int64_t> { GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 4, 4 }), copies[1].args);
    EXPECT_EQ(second, device->GetComputeState().stagingOwners[1]);
    EXPECT_EQ(-1, device->GetComputeState().buffers.at(first).stagingSlot);
    device->DestroyComputeBuffer(first);
    device->DestroyComputeBuffer(second);
    EXPECT_EQ(0u, device->GetComputeState().stagingOwners[1]);
}

TEST_F(ComputeFakeGLESTest, AUniformIsSetOnlyWithAtLeastTheElementsItHas)
{
    StartES31Device();
    ComputeProgramHandle program = CreateProgram(*device, kEmptyKernel);
    ComputeShaderParam param;
    param.type = kShaderParamFloat;
    param.offset = 5;
    param.rowCount = 2;
    param.colCount = 1;
    param.arraySize = 2;
    const float values[5] = { 1, 2, 3, 4, 5 };
    struct Case
    {
        unsigned bytes;
        int sets;
        const char* message;
    };
    const Case cases[] = {
        { 16, 1, nullptr },
        { 12, 0,
            "ComputeShader: Trying to set uniform with 3 elements whereas 4 were expected. Could not set uniform." },
        { 20, 1,
            "ComputeShader: Trying to set uniform with 5 elements whereas only 4 were expected. The excess data is "
            "being discarded." },
    };
    for (const Case& row : cases)
    {
        SCOPED_TRACE(row.bytes);
        fake.ClearCalls();
        console.Clear();
        device->SetComputeUniform(program, param, row.bytes, values);
        const std::vector<FakeGL::Call> sets = fake.CallsOf("glProgramUniform2fv");
        ASSERT_EQ(static_cast<size_t>(row.sets), sets.size());
        if (row.sets == 1)
        {
            EXPECT_EQ(5, sets[0].args[1]);
            EXPECT_EQ(2, sets[0].args[2]) << "the array size is the count";
        }
        if (row.message != nullptr)
            EXPECT_TRUE(console.Contains(row.message)) << console.Get();
        else
            EXPECT_EQ("", console.Get());
    }
    // A row of several columns has no setter.
    param.rowCount = 1;
    param.colCount = 2;
    fake.ClearCalls();
    device->SetComputeUniform(program, param, 16, values);
    EXPECT_EQ(0, fake.TotalCalls());
    device->DestroyComputeProgram(program);
}

TEST_F(ComputeFakeGLESTest, RandomWriteSlotsOutsideTheEightAreRefused)
{
    StartES31Device();
    const ComputeBufferID id = device->CreateComputeBufferID();
    for (int index : { 8, -1 })
    {
        console.Clear();
        device->SetRandomWriteTargetBuffer(index, id);
        EXPECT_TRUE(console.Contains("Random write target index out of bounds"));
        EXPECT_FALSE(device->HasActiveRandomWriteTarget());
    }
    device->SetRandomWriteTargetTexture(3, 12);
    device->SetRandomWriteTargetBuffer(3, id);
    EXPECT_TRUE(device->HasActiveRandomWriteTarget());
    EXPECT_EQ(3, device->GetComputeState().highestRandomWrite);
    EXPECT_EQ(0, device->GetComputeState().randomWrite[3].texture) << "a slot holds one kind";
    device->ClearRandomWriteTargets();
    EXPECT_FALSE(device->HasActiveRandomWriteTarget());
    EXPECT_EQ(id, device->GetComputeState().randomWrite[3].buffer + id);
}

// The render-texture format of a test's texture ids, as the texture layer answers it.
int s_RandomWriteTestFormat = -1;
int RandomWriteTestFormat(TextureID)
{
    return s_RandomWriteTestFormat;
}

// The device hooks as the test found them, put back however it ends.
struct SavedGfxDeviceHooks
{
    GfxDeviceHooks saved = GetGfxDeviceHooks();
    ~SavedGfxDeviceHooks() { GetGfxDeviceHooks() = saved; }
};

TEST_F(ComputeFakeGLESTest, ARandomWriteImageIsBoundInItsRenderTextureFormatOrNotAtAll)
{
    StartES31Device();
    const SavedGfxDeviceHooks savedHooks;
    GetGfxDeviceHooks().renderTextureFormat = &RandomWriteTestFormat;
    const TextureID texture = 23;
    ASSERT_NE(nullptr, TextureIdMapGLES_QueryOrCreate(&device->GetApi(), kTexDim2D, texture));
    struct Case
    {
        int format;
        int64_t boundFormat; // 0: nothing bound
    };
    const Case cases[] = {
        { kRTFormatARGB32, GL_RGBA8 }, { kRTFormatARGBHalf, GL_RGBA16F }, { kRTFormatDepth, 0 },
        { -1, 0 }, // not a render texture
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.format);
        s_RandomWriteTestFormat = c.format;
        console.Clear();
        fake.ClearCalls();
        device->SetRandomWriteTargetTexture(0, texture);
        device->DrawNullGeometry(kPrimitivePoints, 1, 1);
        const std::vector<FakeGL::Call> binds = fake.CallsOf("glBindImageTexture");
        if (c.boundFormat != 0)
        {
            ASSERT_EQ(1u, binds.size());
            EXPECT_EQ(c.boundFormat, binds[0].args[6]);
            EXPECT_EQ(GL_WRITE_ONLY, binds[0].args[5]);
            EXPECT_FALSE(console.Contains("Bad render texture format"));
        }
        else
        {
            EXPECT_TRUE(binds.empty());
            EXPECT_TRUE(console.Contains(
                "Bad render texture format for random writes: Not supported as GL image unit format."));
        }
        device->ClearRandomWriteTargets();
    }
    device->DeleteTexture(texture);
}

TEST_F(FakeGLESDeviceTest, WithoutComputeShadersNothingIsMade)
{
    StartDevice();
    ASSERT_FALSE(GetGraphicsCaps().hasComputeShaders);
    EXPECT_FALSE(CreateProgram(*device, kEmptyKernel).IsValid());
    const ComputeBufferID id = device->CreateComputeBufferID();
    device->CreateComputeBuffer(id, 4, 4, 0);
    EXPECT_TRUE(device->GetComputeState().buffers.empty());
    ConstantBufferHandle handle(reinterpret_cast<void*>(1));
    const unsigned size = 16;
    device->CreateComputeConstantBuffers(1, &size, &handle);
    EXPECT_FALSE(handle.IsValid());
}

// A dispatch on the driver at OpenGL ES 3.1.
class ComputeGLES31Test : public GLESDeviceTest
{
protected:
    void StartES31Device() { ASSERT_TRUE(StartDeviceAt(kGfxLevelES31)); }
};

TEST_F(ComputeGLES31Test, ReflectionPairsStorageBlocksWithTheirCountersAndFindsImages)
{
    StartES31Device();
    if (!GetGraphicsCaps().hasComputeShaders)
        GTEST_SKIP() << "the driver has no compute shaders";
    const char source[] = "#version 310 es\n"
                          "layout(local_size_x = 1) in;\n"
                          "layout(std430, binding = 2) buffer data { uint values[]; };\n"
                          "layout(binding = 1, offset = 4) uniform atomic_uint data_counter;\n"
                          "layout(binding = 1, offset = 8) uniform atomic_uint lonely_counter;\n"
                          "layout(rgba8, binding = 3) writeonly uniform highp image2D target;\n"
                          "void main() {\n"
                          "  values[atomicCounterIncrement(data_counter)] = atomicCounterIncrement(lonely_counter);\n"
                          "  imageStore(target, ivec2(0, 0), vec4(1.0));\n"
                          "}\n";
    ComputeProgramHandle program = CreateProgram(*device, source);
    ASSERT_TRUE(program.IsValid());
    GpuProgramParameters reflected;
    device->GetApi().BindProgram(*static_cast<unsigned*>(program.object));
    FillParamsBaseGLES(*static_cast<unsigned*>(program.object), reflected, nullptr);
    // Bindings 0 and 1 are fillers; the block sits at 2 with its counter; the lonely counter has
    // no block.
    const dynamic_array<GpuProgramParameters::BufferParameter>& buffers = reflected.GetBufferParams();
    ASSERT_EQ(4u, buffers.size());
    EXPECT_STREQ("data", buffers[2].name.GetName());
    EXPECT_EQ(2, buffers[2].index);
    EXPECT_EQ(1, buffers[2].extra[0]);
    EXPECT_EQ(4, buffers[2].extra[1]);
    EXPECT_STREQ("lonely", buffers[3].name.GetName());
    EXPECT_EQ(-1, buffers[3].index);
    EXPECT_EQ(1, buffers[3].extra[0]);
    EXPECT_EQ(8, buffers[3].extra[1]);
    ASSERT_EQ(1u, reflected.GetImageParams().size());
    EXPECT_STREQ("target", reflected.GetImageParams()[0].name.GetName());
    EXPECT_EQ(3, reflected.GetImageParams()[0].index);
    ASSERT_EQ(1u, reflected.GetAtomicCounterBuffers().size());
    EXPECT_EQ(1, reflected.GetAtomicCounterBuffers()[0].index);

    ComputeShaderKernel kernel;
    std::vector<ComputeShaderCB> constantBuffers;
    std::vector<ComputeShaderParam> params;
    device->ResolveComputeProgramResources(program, kernel, constantBuffers, params, false);
    ASSERT_EQ(1u, kernel.outBuffers.size());
    EXPECT_EQ(3, kernel.outBuffers[0].bindPoint);
    device->DestroyComputeProgram(program);
}

TEST_F(ComputeGLES31Test, AKernelWritesItsUniformsIntoABufferThatIsReadBack)
{
    StartES31Device();
    if (!GetGraphicsCaps().hasComputeShaders)
        GTEST_SKIP() << "the driver has no compute shaders";
    const char source[] = "#version 310 es\n"
                          "layout(local_size_x = 1) in;\n"
                          "layout(std430, binding = 0) buffer Output { vec4 values[]; };\n"
                          "uniform vec2 pairs[2];\n"
                          "uniform int scale;\n"
                          "void main() { values[0] = vec4(pairs[0], pairs[1]) * float(scale); }\n";
    ComputeProgramHandle program = CreateProgram(*device, source);
    ASSERT_TRUE(program.IsValid());
    ComputeShaderKernel kernel;
    std::vector<ComputeShaderCB> constantBuffers;
    std::vector<ComputeShaderParam> params;
    device->ResolveComputeProgramResources(program, kernel, constantBuffers, params, false);
    ComputeShaderParam* pairs = nullptr;
    ComputeShaderParam* scale = nullptr;
    for (ComputeShaderParam& param : params)
    {
        if (strcmp(param.name.GetName(), "pairs") == 0)
            pairs = &param;
        if (strcmp(param.name.GetName(), "scale") == 0)
            scale = &param;
    }
    ASSERT_NE(nullptr, pairs);
    ASSERT_NE(nullptr, scale);
    EXPECT_EQ(2, pairs->rowCount);
    EXPECT_EQ(1, pairs->colCount);
    EXPECT_EQ(2, pairs->arraySize);
    EXPECT_EQ(kShaderParamInt, scale->type);
    // The storage block is an input buffer at its binding.
    ASSERT_EQ(1u, kernel.inBuffers.size());
    EXPECT_STREQ("Output", kernel.inBuffers[0].name.GetName());
    EXPECT_EQ(0, kernel.inBuffers[0].bindPoint);

    const float values[4] = { 1, 2, 3, 4 };
    device->SetComputeUniform(program, *pairs, 16, values);
    const int two = 2;
    device->SetComputeUniform(program, *scale, 4, &two);
    const ComputeBufferID id = device->CreateComputeBufferID();
    device->CreateComputeBuffer(id, 1, 16, 0);
    const unsigned unit = 0;
    device->UpdateComputeResources(0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, nullptr, nullptr, 1, &id,
        nullptr, nullptr, &unit, nullptr);
    device->DispatchComputeProgram(program, 1, 1, 1);
    float result[4] = {};
    device->GetComputeBufferData(id, result, sizeof(result));
    EXPECT_EQ((std::vector<float> { 2, 4, 6, 8 }), std::vector<float>(result, result + 4));
    device->DestroyComputeBuffer(id);
    device->DestroyComputeProgram(program);
}
} // namespace
