#pragma once

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/ScriptingTypes.h"

#include <cstdint>

// The two managed float arrays all audio reaches scripts through: one for script filters, one for
// script-made clip data. Each is made once, at the largest block it must hold, and shows scripts
// the length of the block at hand; each has its own mutex, always taken filter first.
class AudioScriptBufferManager
{
public:
    static constexpr uint32_t kPCMReadCapacity = 4096;

    // The filter array holds a block of the given frames at the given channel count.
    AudioScriptBufferManager(uint32_t blockFrames, uint32_t channels);
    ~AudioScriptBufferManager();

    // Makes the arrays; nothing without a running scripting runtime.
    void Init();
    void Cleanup();
    void BeforeDomainReload() { Cleanup(); }
    void DidReloadDomain() { Init(); }

    // The array, showing length samples; the caller holds its mutex and keeps within the capacity.
    MonoArray* GetPCMReadArray(uint32_t length);
    MonoArray* GetDSPFilterArray(uint32_t length);
    uint32_t GetPCMReadCapacity() const { return m_PCMReadCapacity; }
    uint32_t GetDSPFilterCapacity() const { return m_DSPFilterCapacity; }
    Mutex& GetFilterMutex() { return m_FilterMutex; }
    Mutex& GetPCMMutex() { return m_PCMMutex; }

private:
    struct Buffer
    {
        MonoArray* array = nullptr;
        uint32_t handle = 0;
        uint32_t length = 0;
    };
    static void Make(Buffer& buffer, uint32_t capacity);
    static void Drop(Buffer& buffer, uint32_t capacity);
    static MonoArray* Show(Buffer& buffer, uint32_t length, uint32_t capacity);

    Mutex m_FilterMutex;
    Mutex m_PCMMutex;
    Buffer m_PCMRead;
    Buffer m_DSPFilter;
    uint32_t m_PCMReadCapacity;
    uint32_t m_DSPFilterCapacity;
};
