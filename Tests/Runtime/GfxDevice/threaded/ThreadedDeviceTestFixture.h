#pragma once

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/BuiltinShaderParamNames.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/threaded/GfxDeviceClient.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <gtest/gtest.h>

#include <atomic>
#include <pthread.h>
#include <string>
#include <vector>

// The recording device as the real device behind a client: it also notes the thread that begins a
// frame, the data pointer of the last 2D upload, and can report an invalid state.
class WorkerFakeDevice : public RecordingGfxDevice
{
public:
    void BeginFrame() override;
    void UploadTexture2D(TextureID texture, TextureDimension dimension, const uint8_t* data, int dataSize, int width,
        int height, TextureFormat format, int mipCount, unsigned uploadFlags, TextureUsageMode usage,
        TextureColorSpace colorSpace) override;
    bool IsValidState() override { return m_Valid.load(); }
    void SetShadersThreadable(
        GpuProgram** programs, const GpuProgramParameters** params, const uint8_t* const* buffers) override;

    // One SetShadersThreadable call: the programs, the layouts and the first bytes of each stage's
    // values (a value's position and four floats), empty without a value block.
    struct ShaderCall
    {
        GpuProgram* programs[kShaderTypeCount];
        const GpuProgramParameters* params[kShaderTypeCount];
        std::vector<uint8_t> values[kShaderTypeCount];
    };
    static const size_t kShaderValueBytes = 20;

    // Compute: a program is the code it was made from; reading a buffer gives bytes of 0x5A.
    ComputeProgramHandle CreateComputeProgram(const uint8_t* code, unsigned size) override;
    void SetComputeProgram(ComputeProgramHandle program) override { m_ComputeProgramSet = program; }
    void GetComputeBufferData(ComputeBufferID buffer, void* destination, unsigned size) override;
    const std::vector<uint8_t>& GetComputeCode() const { return m_ComputeCode; }
    ComputeProgramHandle GetComputeProgramSet() const { return m_ComputeProgramSet; }
    const std::vector<ShaderCall>& GetShaderCalls() const { return m_ShaderCalls; }

    void SetValid(bool valid) { m_Valid.store(valid); }
    pthread_t GetBeginFrameThread() const { return m_BeginFrameThread; }
    const uint8_t* GetLastUploadData() const { return m_LastUploadData; }
    const std::vector<uint8_t>& GetLastUploadBytes() const { return m_LastUploadBytes; }

private:
    std::atomic<bool> m_Valid { true };
    pthread_t m_BeginFrameThread {};
    const uint8_t* m_LastUploadData = nullptr;
    std::vector<uint8_t> m_LastUploadBytes;
    std::vector<ShaderCall> m_ShaderCalls;
    std::vector<uint8_t> m_ComputeCode;
    ComputeProgramHandle m_ComputeProgramSet;
};

// Recorded calls with pointer values blanked, so two devices' call lists compare; the waits for
// the render thread are left out.
std::vector<std::string> NormalizedCalls(const RecordingGfxDevice& device);

// A client over a WorkerFakeDevice made through the real-device hook, installed as the main device.
class ThreadedDeviceTest : public testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    GfxDeviceClient& MakeClient(bool threaded);
    void DestroyClient();
    // Waits until the render thread has run everything written so far.
    void Sync();

    GfxDeviceClient* m_Client = nullptr;
    WorkerFakeDevice* m_Fake = nullptr;

private:
    GfxDeviceSetupHooks m_SavedHooks;
    GfxDevice* m_Previous = nullptr;
};
