// The controller playable's side of the Animator's recorder: its memory as one blob block, and
// recorded frames copied over it.
#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"

#include "Modules/Animation/Animator/AvatarPlayback.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"

void AnimatorControllerPlayable::PrepareForPlayback()
{
    if (m_Memory.m_ControllerMemory == nullptr || m_Memory.m_ControllerMemorySize != 0)
        return;
    size_t size = 0;
    kelvora::animation::ControllerMemory* copy
        = CopyControllerMemoryBlob(*m_Memory.m_ControllerMemory, m_Allocator, size);
    if (copy == nullptr)
        return;
    kelvora::animation::DestroyControllerMemory(m_Memory.m_ControllerMemory, m_Allocator);
    m_Memory.m_ControllerMemory = copy;
    m_Memory.m_ControllerMemorySize = uint32_t(size);
}

void AnimatorControllerPlayable::SetRecorderData(const kelvora::animation::ControllerMemory* recorded)
{
    if (recorded == nullptr)
        return;
    PrepareForPlayback();
    kelvora::animation::ControllerMemory* current = m_Memory.m_ControllerMemory;
    if (current == nullptr || m_Memory.m_ControllerMemorySize == 0)
        return;
    // The playback flag belongs to the Animator's mode now, not to the moment the frame was taken.
    const bool inPlayback = current->m_InPlayback;
    size_t needed = 0;
    if (!CopyControllerMemoryInPlace(*recorded, current, m_Memory.m_ControllerMemorySize, needed))
    {
        // A larger frame: the new block first, so a refused allocation keeps the current memory.
        void* block = m_Allocator.Allocate(needed, 16);
        if (block == nullptr || !CopyControllerMemoryInPlace(*recorded, block, needed, needed))
        {
            m_Allocator.Deallocate(block);
            return;
        }
        m_Allocator.Deallocate(current);
        current = static_cast<kelvora::animation::ControllerMemory*>(block);
        m_Memory.m_ControllerMemory = current;
        m_Memory.m_ControllerMemorySize = uint32_t(needed);
    }
    current->m_InPlayback = inPlayback;
}
