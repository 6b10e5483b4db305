#include "Runtime/Audio/AudioCustomFilter.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/MonoRuntimeAdditions.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

const char* const kScriptFilterSharedWarning
    = "GameObject has both an AudioSource and an AudioListener attached. While built-in filters like lowpass are "
      "instantiated separately, the custom script DSP filter components may only be used by either the AudioSource "
      "or AudioListener at a time. In this case it was attached to the AudioListener first, so it remains connected "
      "to this.";

namespace
{
// Tells script filters' units from other units with user data.
const char kScriptFilterUnitName[] = "VeltoScriptFilter";

void CopyThrough(const float* in, float* out, size_t count)
{
    if (in != out)
        std::memcpy(out, in, count * sizeof(float));
}
} // namespace

AudioCustomFilter::AudioCustomFilter(MonoBehaviour* behaviour)
    : m_Domain(nullptr)
    , m_Buffers(nullptr)
    , m_DSP(nullptr)
    , m_Behaviour(behaviour)
    , m_InCallback(false)
    , m_SavedBypass(false)
    , m_PlayingSource(nullptr)
    , m_Listener(nullptr)
{
    Init();
}

AudioCustomFilter::~AudioCustomFilter()
{
    Cleanup();
}

void AudioCustomFilter::Init()
{
    AudioManager* manager = GetAudioManagerPtr();
    FMOD::System* system = manager != nullptr ? manager->GetFMODSystem() : nullptr;
    if (system == nullptr || manager->IsAudioDisabled())
        return;
    if (m_DSP == nullptr)
    {
        FMOD_DSP_DESCRIPTION description = {};
        std::strncpy(description.name, kScriptFilterUnitName, sizeof(description.name) - 1);
        description.read = &AudioCustomFilter::ReadCallback;
        description.userdata = this;
        if (FMOD_ASSERT(system->createDSP(&description, &m_DSP)) != FMOD_OK)
            m_DSP = nullptr;
        else
            FMOD_ASSERT(m_DSP->setBypass(true));
    }
    m_Domain = mono_domain_get();
    // Made here, on the main thread, before any block reaches the script.
    m_Buffers = &manager->GetScriptBufferManager();
}

FMOD::DSP* AudioCustomFilter::GetOrCreateDSP()
{
    if (m_DSP == nullptr)
        Init();
    return m_DSP;
}

void AudioCustomFilter::Cleanup()
{
    if (m_DSP == nullptr)
        return;
    if (m_PlayingSource != nullptr)
    {
        AudioSource* source = m_PlayingSource;
        m_PlayingSource = nullptr;
        source->Stop(true);
    }
    FMOD_ASSERT(m_DSP->release());
    m_DSP = nullptr;
}

void AudioCustomFilter::WaitForScriptCallback() const
{
    while (IsInCallback())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

AudioCustomFilter* AudioCustomFilter::FromDSP(FMOD::DSP* dsp)
{
    if (dsp == nullptr)
        return nullptr;
    char name[32] = {};
    void* userData = nullptr;
    if (dsp->getInfo(name, nullptr, nullptr, nullptr, nullptr) != FMOD_OK
        || std::strcmp(name, kScriptFilterUnitName) != 0 || dsp->getUserData(&userData) != FMOD_OK)
        return nullptr;
    return static_cast<AudioCustomFilter*>(userData);
}

bool AudioCustomFilter::RunScript(const float* in, float* out, unsigned int frames, int channels)
{
    MonoObject* instance = m_Behaviour->GetInstance();
    const ScriptingMethodMono* methods = m_Behaviour->GetMethodTable();
    if (instance == nullptr || methods == nullptr || methods[kAudioFilterReadSlot].IsNull() || m_Buffers == nullptr)
        return false;
    AudioScriptBufferManager& buffers = *m_Buffers;
    Mutex::AutoLock lock(buffers.GetFilterMutex());
    // The filter array holds a kit block at the widest channel count; a larger block's script
    // part is what fits, whole frames only.
    unsigned int fitting
        = std::min<unsigned int>(frames, buffers.GetDSPFilterCapacity() / static_cast<unsigned int>(channels));
    size_t count = static_cast<size_t>(fitting) * static_cast<size_t>(channels);
    MonoArray* array = buffers.GetDSPFilterArray(static_cast<uint32_t>(count));
    if (array == nullptr || fitting == 0)
        return false;
    float* samples = mono_array_addr(array, float, 0);
    std::memcpy(samples, in, count * sizeof(float));
    ScriptingInvocation invocation(instance, methods[kAudioFilterReadSlot]);
    invocation.arguments.AddArray(array);
    invocation.arguments.AddInt(channels);
    invocation.objectInstanceIDContextForException = m_Behaviour->GetInstanceID();
    invocation.logException = true;
    MonoObject* exception = nullptr;
    invocation.Invoke(&exception);
    if (exception != nullptr)
        return false;
    std::memcpy(out, samples, count * sizeof(float));
    size_t total = static_cast<size_t>(frames) * static_cast<size_t>(channels);
    CopyThrough(in + count, out + count, total - count);
    return true;
}

FMOD_RESULT AudioCustomFilter::ReadCallback(
    FMOD_DSP_STATE* state, float* in, float* out, unsigned int length, int inChannels, int outChannels)
{
    size_t total = static_cast<size_t>(length) * static_cast<size_t>(std::max(outChannels, 0));
    FMOD::DSP* unit = state != nullptr ? static_cast<FMOD::DSP*>(state->instance) : nullptr;
    void* userData = nullptr;
    if (unit != nullptr)
        unit->getUserData(&userData);
    AudioCustomFilter* filter = static_cast<AudioCustomFilter*>(userData);
    if (filter == nullptr || filter->m_Behaviour == nullptr || !filter->m_Behaviour->GetEnabled()
        || inChannels != outChannels || inChannels <= 0)
    {
        CopyThrough(in, out, total);
        return FMOD_OK;
    }
    filter->m_InCallback.store(true, std::memory_order_relaxed);
    int attached = 0;
    if (!Thread::CurrentThreadIsMainThread() && filter->m_Domain != nullptr)
        attached = AttachScriptingThread(filter->m_Domain);
    if (!filter->RunScript(in, out, length, inChannels))
        CopyThrough(in, out, total);
    if (attached != 0)
        DetachScriptingThread(attached);
    filter->m_InCallback.store(false, std::memory_order_relaxed);
    return FMOD_OK;
}

// ---- the managed arrays scripts share ----

AudioScriptBufferManager::AudioScriptBufferManager(uint32_t blockFrames, uint32_t channels)
    : m_PCMReadCapacity(kPCMReadCapacity)
    , m_DSPFilterCapacity(blockFrames * std::max<uint32_t>(channels, 1))
{
    Init();
}

AudioScriptBufferManager::~AudioScriptBufferManager()
{
    Cleanup();
}

void AudioScriptBufferManager::Make(Buffer& buffer, uint32_t capacity)
{
    if (buffer.array != nullptr)
        return;
    buffer.array = mono_array_new(mono_domain_get(), mono_get_single_class(), capacity);
    buffer.handle = buffer.array != nullptr ? scripting_gchandle_new(reinterpret_cast<MonoObject*>(buffer.array)) : 0;
    buffer.length = capacity;
}

void AudioScriptBufferManager::Drop(Buffer& buffer, uint32_t capacity)
{
    if (buffer.array == nullptr)
        return;
    mono_velto_array_set_length(buffer.array, capacity);
    scripting_gchandle_free(buffer.handle);
    buffer = Buffer();
}

void AudioScriptBufferManager::Init()
{
    if (!IsMonoRunning() || mono_domain_get() == nullptr)
        return;
    Mutex::AutoLock filterLock(m_FilterMutex);
    Mutex::AutoLock pcmLock(m_PCMMutex);
    Make(m_PCMRead, m_PCMReadCapacity);
    Make(m_DSPFilter, m_DSPFilterCapacity);
}

void AudioScriptBufferManager::Cleanup()
{
    Mutex::AutoLock filterLock(m_FilterMutex);
    Mutex::AutoLock pcmLock(m_PCMMutex);
    Drop(m_PCMRead, m_PCMReadCapacity);
    Drop(m_DSPFilter, m_DSPFilterCapacity);
}

MonoArray* AudioScriptBufferManager::Show(Buffer& buffer, uint32_t length, uint32_t capacity)
{
    if (buffer.array == nullptr)
        return nullptr;
    // Never past what the array was made with.
    length = std::min(length, capacity);
    if (buffer.length != length)
    {
        mono_velto_array_set_length(buffer.array, length);
        buffer.length = length;
    }
    return buffer.array;
}

MonoArray* AudioScriptBufferManager::GetPCMReadArray(uint32_t length)
{
    return Show(m_PCMRead, length, m_PCMReadCapacity);
}

MonoArray* AudioScriptBufferManager::GetDSPFilterArray(uint32_t length)
{
    return Show(m_DSPFilter, length, m_DSPFilterCapacity);
}
