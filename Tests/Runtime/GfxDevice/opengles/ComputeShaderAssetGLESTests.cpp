#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/ComputeBuffer.h"
#include "Runtime/Shaders/ComputeShader.h"
#include "Tests/Runtime/GfxDevice/opengles/GLESDeviceTestFixture.h"

#include <cstring>
#include <vector>

namespace
{
// Multiplies each int of the storage block by the uniform factor.
const char kScaleKernel[] = "#version 310 es\n"
                            "layout(local_size_x = 64) in;\n"
                            "layout(std430, binding = 0) buffer Values { int values[]; };\n"
                            "uniform int factor;\n"
                            "void main() { values[gl_GlobalInvocationID.x] *= factor; }\n";

class ComputeShaderAssetGLESTest : public GLESDeviceTest
{
};

// The asset on llvmpipe at OpenGL ES 3.1: a kernel from its stored code, a value set by name
// (a loose uniform on OpenGL), a buffer bound by name and a dispatch whose result reads back.
TEST_F(ComputeShaderAssetGLESTest, AKernelDoublingAComputeBufferReadsBackDoubled)
{
    ASSERT_TRUE(StartDeviceAt(kGfxLevelES31));
    if (!GetGraphicsCaps().hasComputeShaders)
        GTEST_SKIP() << "the driver has no compute shaders";

    ComputeShaderVariant variant;
    variant.targetRenderer = device->GetRenderer();
    variant.targetLevel = kGfxLevelES31;
    // Stored with its resources: the device keeps the lists and only places them.
    variant.resourcesResolved = true;
    ComputeShaderKernel kernel;
    kernel.name = RavidoDev::FastPropertyName("CSMain");
    kernel.code.assign(kScaleKernel, kScaleKernel + strlen(kScaleKernel));
    ComputeShaderResource values;
    values.name = RavidoDev::FastPropertyName("Values");
    values.bindPoint = 0;
    kernel.outBuffers.push_back(values);
    variant.kernels.push_back(kernel);

    ComputeShader* shader = VELTO_NEW(ComputeShader, kMemShader)(kMemShader, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(shader);
    shader->GetVariants().push_back(variant);
    shader->AwakeFromLoad(kDefaultAwakeFromLoad);
    const int index = shader->FindKernel(RavidoDev::FastPropertyName("CSMain"));
    ASSERT_EQ(0, index);

    {
        ComputeBuffer buffer(256, 4, 0);
        std::vector<int> numbers(256);
        for (int i = 0; i < 256; ++i)
            numbers[i] = i - 100;
        buffer.SetData(numbers.data(), 256 * 4);
        const int factor = 2;
        shader->SetValueParam(RavidoDev::FastPropertyName("factor"), 4, &factor);
        shader->SetBufferParam(0, RavidoDev::FastPropertyName("Values"), buffer.GetBufferHandle());
        shader->DispatchComputeShader(0, 256 / 64, 1, 1);
        std::vector<int> result(256, 0);
        buffer.GetData(result.data(), 256 * 4);
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ(2 * (i - 100), result[i]) << "at " << i;
    }
    DestroySingleObject(shader);
}
} // namespace
