#include "Tests/Runtime/GfxDevice/threaded/ThreadedDeviceTestFixture.h"

#include <cstring>
#include <pthread.h>
#include <regex>

namespace
{
WorkerFakeDevice* s_MadeFake = nullptr;

GfxDevice* MakeFake(GfxDeviceRenderer renderer, bool flag)
{
    (void)renderer, (void)flag;
    s_MadeFake = VELTO_NEW(WorkerFakeDevice, kMemGfxDevice)();
    return s_MadeFake;
}
} // namespace

void WorkerFakeDevice::BeginFrame()
{
    m_BeginFrameThread = pthread_self();
    RecordingGfxDevice::BeginFrame();
}

void WorkerFakeDevice::UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize,
    int width, int height, TextureFormat format, int mipCount, unsigned uploadFlags, TextureUsageMode usage,
    TextureColorSpace colorSpace)
{
    m_LastUploadData = data;
    m_LastUploadBytes.assign(data, data + dataSize);
    RecordingGfxDevice::UploadTexture2D(
        texture, dimension, data, dataSize, width, height, format, mipCount, uploadFlags, usage, colorSpace);
}

void WorkerFakeDevice::SetShadersThreadable(
    GpuProgram** programs, const GpuProgramParameters** params, const uint8_t* const* buffers)
{
    ShaderCall call;
    for (int stage = 0; stage < kShaderTypeCount; ++stage)
    {
        call.programs[stage] = programs[stage];
        call.params[stage] = params[stage];
        if (buffers[stage] != nullptr)
            call.values[stage].assign(buffers[stage], buffers[stage] + kShaderValueBytes);
    }
    m_ShaderCalls.push_back(call);
    RecordingGfxDevice::SetShadersThreadable(programs, params, buffers);
}

ComputeProgramHandle WorkerFakeDevice::CreateComputeProgram(const uint8_t* code, unsigned size)
{
    m_ComputeCode.assign(code, code + size);
    return ComputeProgramHandle(&m_ComputeCode);
}

void WorkerFakeDevice::GetComputeBufferData(ComputeBufferID buffer, void* destination, unsigned size)
{
    (void)buffer;
    memset(destination, 0x5A, size);
}

std::vector<std::string> NormalizedCalls(const RecordingGfxDevice& device)
{
    static const std::regex pointer("0x[0-9a-f]+|\\(nil\\)");
    std::vector<std::string> calls;
    for (const std::string& call : device.GetCalls())
        if (call != "FinishRendering()")
            calls.push_back(std::regex_replace(call, pointer, "P"));
    return calls;
}

void ThreadedDeviceTest::SetUp()
{
    InitializeBuiltinShaderParamNames();
    m_SavedHooks = GetGfxDeviceSetupHooks();
    GetGfxDeviceSetupHooks().createRealDevice = MakeFake;
    GetGfxDeviceSetupHooks().createClientDevice = nullptr;
    m_Previous = GetUncheckedGfxDevice();
}

void ThreadedDeviceTest::TearDown()
{
    DestroyClient();
    SetGfxDevice(m_Previous);
    GetGfxDeviceSetupHooks() = m_SavedHooks;
    SetGfxThreadingMode(kGfxThreadingModeDirect);
}

GfxDeviceClient& ThreadedDeviceTest::MakeClient(bool threaded)
{
    GfxDevice* device = CreateClientGfxDevice(kGfxRendererOpenGLES20, threaded ? kGfxCreateThreaded : 0);
    m_Client = static_cast<GfxDeviceClient*>(device);
    m_Fake = s_MadeFake;
    SetGfxDevice(m_Client);
    if (threaded)
        Sync();
    m_Fake->ClearCalls();
    return *m_Client;
}

void ThreadedDeviceTest::DestroyClient()
{
    if (m_Client == nullptr)
        return;
    SetGfxDevice(nullptr);
    VELTO_DELETE(m_Client, kMemGfxDevice);
    m_Client = nullptr;
    m_Fake = nullptr;
}

void ThreadedDeviceTest::Sync()
{
    if (m_Client->IsThreaded())
        m_Client->FinishRendering();
}
