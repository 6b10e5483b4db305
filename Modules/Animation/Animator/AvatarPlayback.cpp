#include "Modules/Animation/Animator/AvatarPlayback.h"

#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"
#include "Modules/Animation/Runtime/ControllerTransfer.h"
#include "Modules/Animation/Runtime/RuntimeTransfer.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialization/BlobWrite.h"

// The avatar memory's stored form: its fields in order, a flat record copied as one block.
VELTO_DECLARE_RECORD_TRAITS(kelvora::animation::AvatarMemory, "AvatarMemory")

template<typename TransferFunction>
void SerializeTraits<kelvora::animation::AvatarMemory>::Transfer(
    kelvora::animation::AvatarMemory& data, TransferFunction& transfer)
{
    transfer.Transfer(data.m_AvatarX, "m_AvatarX");
    transfer.Transfer(data.m_LeftFootX, "m_LeftFootX");
    transfer.Transfer(data.m_RightFootX, "m_RightFootX");
    transfer.Transfer(data.m_Pivot, "m_Pivot");
    transfer.Transfer(data.m_PivotWeight, "m_PivotWeight");
    transfer.Transfer(data.m_FirstEval, "m_FirstEval");
    transfer.Transfer(data.m_SkeletonPoseOutputReady, "m_SkeletonPoseOutputReady");
    transfer.Align();
}

namespace
{
// Hands out one block the caller owns, to a request that fits it, and remembers the last request.
class ReuseBlockAllocator : public kelvora::memory::Allocator
{
public:
    ReuseBlockAllocator(void* block, size_t capacity)
        : m_Block(block)
        , m_Capacity(capacity)
    {
    }
    using Allocator::Deallocate;
    void* Allocate(size_t size, size_t) override
    {
        m_Requested = size;
        return size <= m_Capacity ? m_Block : nullptr;
    }
    void Deallocate(void*) override { }
    size_t GetRequested() const { return m_Requested; }

private:
    void* m_Block;
    size_t m_Capacity;
    size_t m_Requested = 0;
};

template<class Memory>
bool CopyMemoryInPlace(const Memory& recorded, void* block, size_t capacity, size_t& needed,
    Memory* (*copy)(const Memory&, kelvora::memory::Allocator&, size_t&))
{
    ReuseBlockAllocator reuse(block, capacity);
    size_t size = 0;
    const bool copied = copy(recorded, reuse, size) != nullptr;
    needed = reuse.GetRequested();
    return copied;
}
} // namespace

kelvora::animation::AvatarMemory* CopyAvatarMemoryBlob(
    const kelvora::animation::AvatarMemory& memory, kelvora::memory::Allocator& allocator, size_t& size)
{
    return CopyBlob(const_cast<kelvora::animation::AvatarMemory&>(memory), allocator, size);
}

kelvora::animation::ControllerMemory* CopyControllerMemoryBlob(
    const kelvora::animation::ControllerMemory& memory, kelvora::memory::Allocator& allocator, size_t& size)
{
    return CopyBlob(const_cast<kelvora::animation::ControllerMemory&>(memory), allocator, size);
}

bool CopyAvatarMemoryInPlace(
    const kelvora::animation::AvatarMemory& recorded, void* block, size_t capacity, size_t& needed)
{
    return CopyMemoryInPlace(recorded, block, capacity, needed, &CopyAvatarMemoryBlob);
}

bool CopyControllerMemoryInPlace(
    const kelvora::animation::ControllerMemory& recorded, void* block, size_t capacity, size_t& needed)
{
    return CopyMemoryInPlace(recorded, block, capacity, needed, &CopyControllerMemoryBlob);
}

AvatarPlayback::AvatarPlayback(MemLabelIdentifier label)
    : m_Frames(label)
    , m_Allocator(label)
{
}

AvatarPlayback::~AvatarPlayback()
{
    Clear();
}

void AvatarPlayback::FreeFrame(AvatarFrame& frame)
{
    m_Allocator.Deallocate(frame.m_AvatarMemory);
    m_Allocator.Deallocate(frame.m_ControllerMemory);
    frame = AvatarFrame();
}

void AvatarPlayback::Clear()
{
    for (AvatarFrame& frame : m_Frames)
        FreeFrame(frame);
    m_Frames.resize_uninitialized(0);
}

void AvatarPlayback::Init(int frameCount)
{
    Clear();
    if (frameCount < 1)
        m_FrameCount = 0;
    else
    {
        if (frameCount > kMaxFrameCount)
        {
            WarningString(
                "Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.");
            frameCount = kMaxFrameCount;
        }
        m_Frames.resize_initialized(size_t(frameCount), AvatarFrame());
        m_FrameCount = frameCount;
    }
    m_StartIndex = m_StopIndex = m_CursorIndex = -1;
}

int AvatarPlayback::NextIndex(int index) const
{
    return m_FrameCount < 1 ? index + 1 : (index + 1) % m_FrameCount;
}

int AvatarPlayback::GetRecordedFrames() const
{
    if (m_StartIndex == -1)
        return 0;
    if (m_FrameCount < 1)
        return m_StopIndex - m_StartIndex + 1;
    return (m_StopIndex - m_StartIndex + m_FrameCount) % m_FrameCount + 1;
}

void AvatarPlayback::RecordFrame(float deltaTime, const kelvora::animation::AvatarMemory* avatarMemory,
    kelvora::animation::ControllerMemory* controllerMemory)
{
    if (m_FrameCount == -1)
    {
        WarningString("Could not record Animator. Frame allocation has failed.");
        return;
    }
    AvatarFrame frame;
    frame.m_Time = m_StartIndex == -1 ? 0.0f : m_Frames[size_t(m_CursorIndex)].m_Time + deltaTime;
    size_t size = 0;
    if (avatarMemory != nullptr)
        frame.m_AvatarMemory = CopyAvatarMemoryBlob(*avatarMemory, m_Allocator, size);
    if (controllerMemory != nullptr)
        frame.m_ControllerMemory = CopyControllerMemoryBlob(*controllerMemory, m_Allocator, size);

    m_CursorIndex = NextIndex(m_CursorIndex);
    if (m_StartIndex == -1 || m_StartIndex == m_CursorIndex)
        m_StartIndex = NextIndex(m_StartIndex);
    m_StopIndex = m_CursorIndex;
    if (m_FrameCount < 1)
        m_Frames.push_back(frame);
    else
    {
        FreeFrame(m_Frames[size_t(m_CursorIndex)]);
        m_Frames[size_t(m_CursorIndex)] = frame;
    }
}

float AvatarPlayback::PlayFrame(float time, kelvora::animation::AvatarMemory*& avatarMemory,
    kelvora::animation::ControllerMemory*& controllerMemory)
{
    if (m_StartIndex == -1)
        return 0.0f;
    int chosen = m_StartIndex;
    for (int index = m_StartIndex;; index = NextIndex(index))
    {
        if (m_Frames[size_t(index)].m_Time <= time)
            chosen = index;
        else
            break;
        if (index == m_StopIndex)
            break;
    }
    m_CursorIndex = chosen;
    avatarMemory = m_Frames[size_t(chosen)].m_AvatarMemory;
    controllerMemory = m_Frames[size_t(chosen)].m_ControllerMemory;
    return m_Frames[size_t(chosen)].m_Time;
}

float AvatarPlayback::CursorTime() const
{
    return m_CursorIndex == -1 ? -1.0f : m_Frames[size_t(m_CursorIndex)].m_Time;
}

float AvatarPlayback::StartTime() const
{
    return m_CursorIndex == -1 ? -1.0f : m_Frames[size_t(m_StartIndex)].m_Time;
}

float AvatarPlayback::StopTime() const
{
    return m_CursorIndex == -1 ? -1.0f : m_Frames[size_t(m_StopIndex)].m_Time;
}
