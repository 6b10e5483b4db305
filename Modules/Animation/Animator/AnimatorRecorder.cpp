// The Animator's recorder modes, its speed rules and the playback seek over the frame store.
#include "Modules/Animation/Animator/Animator.h"

#include "Modules/Animation/Animator/AnimatorControllerPlayable.h"
#include "Modules/Animation/Animator/AvatarPlayback.h"
#include "Modules/Animation/Avatar/AvatarEvaluation.h"
#include "Modules/Animation/Runtime/ControllerMemory.h"

namespace
{
kelvora::animation::ControllerMemory* ControllerMemoryOf(const AnimatorControllerPlayable* playable)
{
    return playable != nullptr ? playable->GetMemory().m_ControllerMemory : nullptr;
}
} // namespace

void Animator::StartRecording(int frameCount)
{
    if (!HasAvatarData())
    {
        WarningStringIfLoggingActive("Can't call StartRecording on inactive object");
        return;
    }
    PrepareForPlayback();
    if (m_RecorderMode == kRecorderModePlayback)
    {
        WarningStringIfLoggingActive("Can't call StartRecording while in playback mode. You must call StopPlayback.");
        return;
    }
    m_Recorder.Init(frameCount);
    m_RecorderMode = kRecorderModeRecord;
}

void Animator::StopRecording()
{
    m_RecorderMode = kRecorderModeOffline;
}

void Animator::StartPlayback()
{
    if (m_RecorderMode == kRecorderModeRecord)
    {
        WarningStringIfLoggingActive("Can't call StartPlayback while in record mode. You must call StopRecording.");
        return;
    }
    m_RecorderMode = kRecorderModePlayback;
    if (kelvora::animation::ControllerMemory* memory = ControllerMemoryOf(m_OwnedControllerPlayable))
        memory->m_InPlayback = true;
}

void Animator::StopPlayback()
{
    m_RecorderMode = kRecorderModeOffline;
    if (m_Speed <= 0.0f)
        m_Speed = 0.0f;
    if (kelvora::animation::ControllerMemory* memory = ControllerMemoryOf(m_OwnedControllerPlayable))
        memory->m_InPlayback = false;
}

float Animator::GetPlaybackTime() const
{
    if (m_RecorderMode == kRecorderModePlayback)
        return m_PlaybackTime;
    WarningStringIfLoggingActive(
        "Can't call GetPlaybackTime while not in playback mode. You must call StartPlayback before.");
    return -1.0f;
}

void Animator::SetPlaybackTime(float time)
{
    if (m_RecorderMode == kRecorderModePlayback)
        SetPlaybackTimeInternal(time);
    else
        WarningStringIfLoggingActive(
            "Can't call SetPlaybackTime while not in playback mode. You must call StartPlayback before.");
}

void Animator::SetSpeed(float speed)
{
    if (m_RecorderMode == kRecorderModeOffline)
    {
        if (speed < 0.0f)
            WarningStringIfLoggingActive("Animator.speed can only be negative when Animator recorder is enabled. "
                                         "Animator.recorderMode != AnimatorRecorderMode.Offline");
        if (speed <= 0.0f)
            speed = 0.0f;
    }
    m_Speed = speed;
    if (kelvora::animation::ControllerMemory* memory = ControllerMemoryOf(m_OwnedControllerPlayable))
    {
        memory->m_InPlayback = IsAutoPlayingBack();
        m_OwnedControllerPlayable->SetAnimatorSpeed(m_Speed);
    }
}

void Animator::PrepareForPlayback()
{
    if (!HasAnimatorController())
        return;
    AvatarDataSet& set = m_AvatarDataSet;
    if (set.m_AvatarMemory != nullptr && set.m_AvatarMemorySize == 0)
    {
        size_t size = 0;
        if (kelvora::animation::AvatarMemory* copy = CopyAvatarMemoryBlob(*set.m_AvatarMemory, set.m_Allocator, size))
            set.ReplaceAvatarMemory(copy, size);
    }
    m_OwnedControllerPlayable->PrepareForPlayback();
}

void Animator::Record(float deltaTime)
{
    if (!HasAnimatorController() || m_RecorderMode != kRecorderModeRecord || m_Speed < 0.0f)
        return;
    m_Recorder.RecordFrame(
        deltaTime * m_Speed, m_AvatarDataSet.m_AvatarMemory, ControllerMemoryOf(m_OwnedControllerPlayable));
}

void Animator::SetPlaybackTimeInternal(float time)
{
    kelvora::animation::AvatarMemory* recordedAvatar = nullptr;
    kelvora::animation::ControllerMemory* recordedController = nullptr;
    const float frameTime = m_Recorder.PlayFrame(time, recordedAvatar, recordedController);
    if (recordedAvatar == nullptr)
    {
        WarningStringIfLoggingActive("Can't playback from recorder, no recorded data found");
        m_PlaybackDeltaTime = m_PlaybackTime = 0.0f;
        return;
    }
    if (frameTime <= time && time > m_Recorder.StopTime())
        WarningStringIfLoggingActive("Animator Recorder does not have recorded data at given time, Animator will "
                                     "update based on current AnimatorParameters");
    else if (frameTime > time)
        WarningStringIfLoggingActive(IsAutoPlayingBack()
                ? "Cannot rewind Animator Recorder anymore. No more recorded data"
                : "Animator Recorder does not have recorded data at given time");

    PrepareForPlayback();
    m_PlaybackTime = time;

    AvatarDataSet& set = m_AvatarDataSet;
    size_t needed = 0;
    if (set.m_AvatarMemory == nullptr || set.m_AvatarMemorySize == 0
        || !CopyAvatarMemoryInPlace(*recordedAvatar, set.m_AvatarMemory, set.m_AvatarMemorySize, needed))
    {
        if (needed == 0)
            CopyAvatarMemoryInPlace(*recordedAvatar, nullptr, 0, needed);
        // The new block comes first: when it is refused the Animator keeps the memory it has.
        void* block = set.m_Allocator.Allocate(needed, 16);
        if (block == nullptr || !CopyAvatarMemoryInPlace(*recordedAvatar, block, needed, needed))
        {
            set.m_Allocator.Deallocate(block);
            WarningStringIfLoggingActive("Can't playback from recorder, cannot allocate memory for recorded data.");
            m_PlaybackDeltaTime = m_PlaybackTime = 0.0f;
            return;
        }
        set.ReplaceAvatarMemory(static_cast<kelvora::animation::AvatarMemory*>(block), needed);
    }
    m_PlaybackDeltaTime = time - frameTime;
    if (m_OwnedControllerPlayable != nullptr)
        m_OwnedControllerPlayable->SetRecorderData(recordedController);
}
