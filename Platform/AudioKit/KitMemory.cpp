#include "Platform/AudioKit/KitInternal.h"

#include <cstdlib>
#include <cstring>

// Kit memory goes to the callbacks a caller installed, else to the C heap. The current and peak
// figures count the bytes the kit asked for.
namespace
{
FMOD_MEMORY_ALLOCCALLBACK s_Alloc = nullptr;
FMOD_MEMORY_REALLOCCALLBACK s_Realloc = nullptr;
FMOD_MEMORY_FREECALLBACK s_Free = nullptr;
std::atomic<int64_t> s_Current { 0 };
std::atomic<int64_t> s_Peak { 0 };

// Each block carries its size and which allocator made it ahead of the caller's bytes, 16-byte
// aligned, so a block is freed by the allocator that made it.
const size_t kHeader = 16;
const size_t kFromCallbacks = 1;
} // namespace

FMOD_RESULT FMOD_Memory_Initialize(void* poolmem, int poollen, FMOD_MEMORY_ALLOCCALLBACK useralloc,
    FMOD_MEMORY_REALLOCCALLBACK userrealloc, FMOD_MEMORY_FREECALLBACK userfree, FMOD_MEMORY_TYPE)
{
    AUDIOKIT_GATE("FMOD_Memory_Initialize");
    if (poolmem != nullptr || poollen != 0)
        return FMOD_ERR_UNSUPPORTED;
    if ((useralloc == nullptr) != (userfree == nullptr))
        return FMOD_ERR_INVALID_PARAM;
    // Callbacks change only while the kit holds no memory.
    if (s_Current.load() != 0)
        return FMOD_ERR_UNSUPPORTED;
    s_Alloc = useralloc;
    s_Realloc = userrealloc;
    s_Free = userfree;
    return FMOD_OK;
}

FMOD_RESULT FMOD_Memory_GetStats(int* currentalloced, int* maxalloced)
{
    AUDIOKIT_GATE("FMOD_Memory_GetStats");
    if (currentalloced != nullptr)
        *currentalloced = static_cast<int>(s_Current.load());
    if (maxalloced != nullptr)
        *maxalloced = static_cast<int>(s_Peak.load());
    return FMOD_OK;
}

namespace audiokit
{
void* Allocate(size_t size, FMOD_MEMORY_TYPE type, const char* source)
{
    if (size > 0x7fffffffu - kHeader)
        return nullptr;
    size_t total = size + kHeader;
    bool callbacks = s_Alloc != nullptr;
    void* block = callbacks ? s_Alloc(static_cast<unsigned int>(total), type, source) : std::malloc(total);
    if (block == nullptr)
        return nullptr;
    size_t origin = callbacks ? kFromCallbacks : 0;
    std::memcpy(block, &size, sizeof(size));
    std::memcpy(static_cast<unsigned char*>(block) + sizeof(size), &origin, sizeof(origin));
    int64_t now = s_Current += static_cast<int64_t>(size);
    int64_t peak = s_Peak.load();
    while (now > peak && !s_Peak.compare_exchange_weak(peak, now))
    {
    }
    return static_cast<unsigned char*>(block) + kHeader;
}

void Deallocate(void* pointer, FMOD_MEMORY_TYPE type, const char* source)
{
    if (pointer == nullptr)
        return;
    void* block = static_cast<unsigned char*>(pointer) - kHeader;
    size_t size = 0, origin = 0;
    std::memcpy(&size, block, sizeof(size));
    std::memcpy(&origin, static_cast<unsigned char*>(block) + sizeof(size), sizeof(origin));
    s_Current -= static_cast<int64_t>(size);
    if (origin == kFromCallbacks && s_Free != nullptr)
        s_Free(block, type, source);
    else
        std::free(block);
}

KitBuffer::~KitBuffer()
{
    Deallocate(m_Data, m_Type, "kit buffer");
}

bool KitBuffer::Resize(size_t bytes)
{
    return Reallocate(bytes, true);
}

bool KitBuffer::ResizeToOverwrite(size_t bytes)
{
    return Reallocate(bytes, false);
}

// The kept bytes move to the new block; the new ones are zeroed unless the caller writes them.
bool KitBuffer::Reallocate(size_t bytes, bool clearNewBytes)
{
    if (bytes == m_Size)
        return true;
    void* data = bytes != 0 ? Allocate(bytes, m_Type, "kit buffer") : nullptr;
    if (bytes != 0 && data == nullptr)
        return false;
    if (data != nullptr)
    {
        const size_t kept = bytes < m_Size ? bytes : m_Size;
        if (kept != 0)
            std::memcpy(data, m_Data, kept);
        if (clearNewBytes)
            std::memset(static_cast<unsigned char*>(data) + kept, 0, bytes - kept);
    }
    Deallocate(m_Data, m_Type, "kit buffer");
    m_Data = data;
    m_Size = bytes;
    return true;
}
} // namespace audiokit
