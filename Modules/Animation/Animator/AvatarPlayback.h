#pragma once

#include "Runtime/Core/Allocator/Kelvora/KelvoraAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

namespace kelvora
{
namespace animation
{
struct AvatarMemory;
struct ControllerMemory;
} // namespace animation
} // namespace kelvora

// The recorder's copies of the two memories, each serialised as one relocatable block from
// allocator; null when the allocator refuses the block. size receives the block's bytes.
kelvora::animation::AvatarMemory* CopyAvatarMemoryBlob(
    const kelvora::animation::AvatarMemory& memory, kelvora::memory::Allocator& allocator, size_t& size);
kelvora::animation::ControllerMemory* CopyControllerMemoryBlob(
    const kelvora::animation::ControllerMemory& memory, kelvora::memory::Allocator& allocator, size_t& size);

// Copies a recorded memory over a block of capacity bytes that holds an earlier copy, when it fits;
// needed receives the bytes the copy takes either way.
bool CopyAvatarMemoryInPlace(
    const kelvora::animation::AvatarMemory& recorded, void* block, size_t capacity, size_t& needed);
bool CopyControllerMemoryInPlace(
    const kelvora::animation::ControllerMemory& recorded, void* block, size_t capacity, size_t& needed);

// One recorded Animator frame: copies of its avatar and controller memories (each one block) and
// the time since the first recorded frame.
struct AvatarFrame
{
    kelvora::animation::AvatarMemory* m_AvatarMemory = nullptr;
    kelvora::animation::ControllerMemory* m_ControllerMemory = nullptr;
    float m_Time = 0.0f;
};

// The frame store of an Animator's recorder: unbounded, or a ring that drops its oldest frame. It
// owns every memory copy.
class AvatarPlayback
{
public:
    static const int kMaxFrameCount = 10000;

    explicit AvatarPlayback(MemLabelIdentifier label);
    virtual ~AvatarPlayback();
    AvatarPlayback(const AvatarPlayback&) = delete;
    AvatarPlayback& operator=(const AvatarPlayback&) = delete;

    // Below 1: unbounded; above kMaxFrameCount: that many, with a warning.
    void Init(int frameCount);
    // Frees every copy; the frame storage stays.
    void Clear();
    int NextIndex(int index) const;
    void RecordFrame(float deltaTime, const kelvora::animation::AvatarMemory* avatarMemory,
        kelvora::animation::ControllerMemory* controllerMemory);
    // The last frame at or before time (the first before it, the last after it); its copies go to
    // the outputs. 0 with the outputs untouched when nothing is recorded.
    float PlayFrame(float time, kelvora::animation::AvatarMemory*& avatarMemory,
        kelvora::animation::ControllerMemory*& controllerMemory);
    // -1 while the cursor is unset.
    float CursorTime() const;
    float StartTime() const;
    float StopTime() const;
    int GetFrameCount() const { return m_FrameCount; }
    int GetRecordedFrames() const;

private:
    void FreeFrame(AvatarFrame& frame);

    dynamic_array<AvatarFrame> m_Frames;
    int32_t m_FrameCount = -1;
    int32_t m_StartIndex = -1;
    int32_t m_StopIndex = -1;
    int32_t m_CursorIndex = -1;
    kelvora::memory::KelvoraAllocator m_Allocator;
};
