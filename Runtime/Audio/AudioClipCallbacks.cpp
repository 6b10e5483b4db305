#include "Runtime/Audio/AudioClip.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBufferManager.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Web/WWW.h"

#include <algorithm>
#include <cstring>

// The kit's calls into clips: a script clip's samples, and a download read while it arrives.

namespace
{
const unsigned int kLargestReportedSize = 0x7fffffffu;

// A kit thread calling a clip's script is attached to the clip's domain for the call; the main
// thread already is.
class ClipScriptThreadAttach
{
public:
    explicit ClipScriptThreadAttach(MonoDomain* domain)
        : m_Handle(domain != nullptr && !Thread::CurrentThreadIsMainThread() ? AttachScriptingThread(domain) : 0)
    {
    }
    ~ClipScriptThreadAttach()
    {
        if (m_Handle != 0)
            DetachScriptingThread(m_Handle);
    }
    ClipScriptThreadAttach(const ClipScriptThreadAttach&) = delete;
    ClipScriptThreadAttach& operator=(const ClipScriptThreadAttach&) = delete;

private:
    int m_Handle;
};

// Where the kit reads a download: the request, its read position and the size it expects.
struct AudioClipDownloadReadState
{
    WWW* request;
    unsigned int position;
    unsigned int expected;
};
} // namespace

FMOD_RESULT AudioClip::PCMReadCallback(FMOD_SOUND* kitSound, void* data, unsigned int bytes)
{
    FMOD::Sound* sound = reinterpret_cast<FMOD::Sound*>(kitSound);
    void* userData = nullptr;
    if (sound == nullptr || sound->getUserData(&userData) != FMOD_OK)
        return FMOD_ERR_FILE_EOF;
    SoundHandle::Instance* instance
        = static_cast<SoundHandle::Instance*>(SoundUserDataObject(userData, GetSoundInstanceUserDataTag()));
    AudioClip* clip = instance != nullptr ? dynamic_cast<AudioClip*>(instance->m_Clip) : nullptr;
    if (clip == nullptr)
        return FMOD_ERR_FILE_EOF;
    if (clip->m_Legacy == nullptr)
    {
        ErrorStringMsg("Trying to call %s on non-legacy AudioClip!", "PCMReadCallback");
        return FMOD_ERR_FILE_EOF;
    }
    const LegacyData& legacy = *clip->m_Legacy;
    MonoObject* wrapper = reinterpret_cast<MonoObject*>(clip->GetCachedScriptingObject());
    AudioManager* manager = GetAudioManagerPtr();
    if (legacy.pcmReader.IsNull() || wrapper == nullptr || manager == nullptr)
    {
        // Whatever the script cannot hand over is silence, never what the kit's buffer held before.
        std::memset(data, 0, bytes);
        return FMOD_OK;
    }
    ClipScriptThreadAttach attach(legacy.domain);
    AudioScriptBufferManager& buffers = manager->GetScriptBufferManager();
    Mutex::AutoLock lock(buffers.GetPCMMutex());
    // A read larger than the shared array is answered in whole array lengths; what is left over
    // after a script failure stays silent.
    std::memset(data, 0, bytes);
    const uint32_t capacity = buffers.GetPCMReadCapacity();
    uint32_t done = 0;
    const uint32_t total = bytes / sizeof(float);
    while (done < total)
    {
        const uint32_t count = std::min(total - done, capacity);
        MonoArray* array = buffers.GetPCMReadArray(count);
        if (array == nullptr)
            break;
        // The array is shared: a script that writes nothing hands over silence, not an older read.
        float* samples = mono_array_addr(array, float, 0);
        std::memset(samples, 0, count * sizeof(float));
        ScriptingInvocation invocation(wrapper, legacy.pcmReader);
        invocation.arguments.AddArray(array);
        invocation.objectInstanceIDContextForException = clip->GetInstanceID();
        invocation.logException = true;
        MonoObject* exception = nullptr;
        invocation.Invoke(&exception);
        if (exception != nullptr)
            break;
        std::memcpy(static_cast<float*>(data) + done, samples, count * sizeof(float));
        done += count;
    }
    return FMOD_OK;
}

FMOD_RESULT AudioClip::PCMSetPositionCallback(FMOD_SOUND* kitSound, int, unsigned int position, FMOD_TIMEUNIT)
{
    FMOD::Sound* sound = reinterpret_cast<FMOD::Sound*>(kitSound);
    void* userData = nullptr;
    if (sound == nullptr || sound->getUserData(&userData) != FMOD_OK)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    SoundHandle::Instance* instance
        = static_cast<SoundHandle::Instance*>(SoundUserDataObject(userData, GetSoundInstanceUserDataTag()));
    AudioClip* clip = instance != nullptr ? dynamic_cast<AudioClip*>(instance->m_Clip) : nullptr;
    if (clip == nullptr)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    if (clip->m_Legacy == nullptr)
    {
        ErrorStringMsg("Trying to call %s on non-legacy AudioClip!", "PCMSetPositionCallback");
        return FMOD_ERR_FILE_COULDNOTSEEK;
    }
    const LegacyData& legacy = *clip->m_Legacy;
    MonoObject* wrapper = reinterpret_cast<MonoObject*>(clip->GetCachedScriptingObject());
    if (legacy.pcmSetPosition.IsNull() || wrapper == nullptr)
        return FMOD_OK;
    ClipScriptThreadAttach attach(legacy.domain);
    ScriptingInvocation invocation(wrapper, legacy.pcmSetPosition);
    invocation.arguments.AddInt(static_cast<int>(position));
    invocation.objectInstanceIDContextForException = clip->GetInstanceID();
    invocation.logException = true;
    invocation.Invoke();
    return FMOD_OK;
}

FMOD_RESULT AudioClipDownloadOpen(const char* name, int, unsigned int* size, void** handle, void**)
{
    WWW* request = reinterpret_cast<WWW*>(const_cast<char*>(name));
    if (request == nullptr || handle == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    request->LockPartialData();
    size_t partial = request->GetPartialSize();
    if (partial == 0)
    {
        request->UnlockPartialData();
        return FMOD_ERR_NOTREADY;
    }
    // The expected total: what arrived over the share it is of the whole. An unknown share, or a
    // total beyond what the kit counts, is reported as the largest size.
    float progress = request->GetProgress();
    double expected = progress > 0.0f ? double(partial) / double(progress) : 0.0;
    unsigned int reported = progress > 0.0f && expected <= double(kLargestReportedSize)
        ? static_cast<unsigned int>(expected)
        : kLargestReportedSize;
    if (size != nullptr)
        *size = reported;
    AudioClipDownloadReadState* state = VELTO_NEW(AudioClipDownloadReadState, kMemAudio)();
    state->request = request;
    state->position = 0;
    state->expected = reported;
    *handle = state;
    request->UnlockPartialData();
    return FMOD_OK;
}

FMOD_RESULT AudioClipDownloadClose(void* handle, void*)
{
    AudioClipDownloadReadState* state = static_cast<AudioClipDownloadReadState*>(handle);
    if (state == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    VELTO_DELETE(state, kMemAudio);
    return FMOD_OK;
}

FMOD_RESULT AudioClipDownloadRead(void* handle, void* buffer, unsigned int bytes, unsigned int* read, void*)
{
    AudioClipDownloadReadState* state = static_cast<AudioClipDownloadReadState*>(handle);
    if (state == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    if (read != nullptr)
        *read = 0;
    WWW* request = state->request;
    request->LockPartialData();
    size_t received = request->GetPartialSize();
    if (state->position > received)
    {
        request->UnlockPartialData();
        return FMOD_ERR_NOTREADY;
    }
    unsigned int count = static_cast<unsigned int>(std::min<size_t>(bytes, received - state->position));
    if (count > 0)
        std::memcpy(buffer, request->GetPartialData() + state->position, count);
    state->position += count;
    request->UnlockPartialData();
    if (read != nullptr)
        *read = count;
    return count < bytes ? FMOD_ERR_FILE_EOF : FMOD_OK;
}

FMOD_RESULT AudioClipDownloadSeek(void* handle, unsigned int position, void*)
{
    AudioClipDownloadReadState* state = static_cast<AudioClipDownloadReadState*>(handle);
    if (state == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    WWW* request = state->request;
    request->LockPartialData();
    size_t received = request->GetPartialSize();
    request->UnlockPartialData();
    if (position > received || position > state->expected)
        return FMOD_ERR_FILE_COULDNOTSEEK;
    state->position = position;
    return FMOD_OK;
}
