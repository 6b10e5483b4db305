#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgramParameters.h"

#include <cstdint>

class GfxDeviceClient;
class ShaderPropertySheet;
class ThreadedStreamBuffer;
struct DisplayListContext;

// A recorded run of device commands, played again with the property values of each call.
class GfxDisplayList : public ThreadSharedObject
{
public:
    GfxDisplayList()
        : ThreadSharedObject(kMemGfxDevice)
    {
    }
    virtual void Call(const ShaderPropertySheet& properties) = 0;
};

class ThreadedDisplayList : public GfxDisplayList
{
public:
    // The recorded bytes (ending with the end-of-recording command) and the patches into them.
    class PatchableData
    {
    public:
        PatchableData(const void* data, unsigned size, const GfxPatchInfo& patches);

        void CheckParametersValid(const ShaderPropertySheet& properties) const { (void)properties; }
        // The client's half: the current values, one piece per non-empty patch list.
        void WriteParameters(ThreadedStreamBuffer& stream, const ShaderPropertySheet& properties) const;
        // The worker's half: reads the values and writes them into the recorded bytes.
        void Patch(ThreadedStreamBuffer& stream);
        void PatchImmediate(const ShaderPropertySheet& properties);

        const uint8_t* GetData() const { return m_Data.data(); }
        unsigned GetSize() const { return m_Data.size(); }

    private:
        dynamic_array<uint8_t, 16> m_Data;
        GfxPatchInfo m_Patches;
    };

    // Takes over the references of the lists the recording called.
    ThreadedDisplayList(const void* data, unsigned size, DisplayListContext& context);
    ~ThreadedDisplayList() override;

    // Plays on the main device, which is a client.
    void Call(const ShaderPropertySheet& properties) override;
    void CallOn(GfxDeviceClient& client, const ShaderPropertySheet& properties);
    void Patch(ThreadedStreamBuffer& stream) { m_Data.Patch(stream); }
    void UpdateClientDevice(GfxDeviceClient& client, const ShaderPropertySheet& properties);

    const uint8_t* GetData() const { return m_Data.GetData(); }
    unsigned GetSize() const { return m_Data.GetSize(); }

private:
    PatchableData m_Data;
    // Lists whose calls are recorded in this one; each replay of such a call takes a reference of
    // its own, which the end of that replay drops.
    dynamic_array<ThreadedDisplayList*> m_CalledLists;
    bool m_HasShaderState;
    bool m_ShadersActive[kShaderTypeCount];
    int32_t m_StencilRef;
};
