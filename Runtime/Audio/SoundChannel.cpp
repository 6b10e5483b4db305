#include "Runtime/Audio/SoundChannel.h"

#include "Platform/AudioKit/KitSystem.h"
#include "Runtime/Audio/AudioKitErrors.h"
#include "Runtime/Audio/SoundManager.h"

#include <algorithm>

#define CHANNEL_CHECK(expression) Check((expression), #expression, __LINE__)

// Until the instance has its kit channel, a value waits in the buffer, marked for the update that
// brings the channel; with the channel it goes to the kit at once.
#define APPLY_OR_DEFER(bit, call)                                                                                      \
    return m_FMODChannel != nullptr ? CHANNEL_CHECK(m_FMODChannel->call) : DeferUntilChannel(m_Buffer, bit)

namespace
{
FMOD_RESULT DeferUntilChannel(ParameterBuffer& buffer, uint32_t bit)
{
    buffer.Mark(bit);
    return FMOD_OK;
}

bool TakeDirty(uint32_t& dirty, uint32_t bit)
{
    if ((dirty & bit) == 0)
        return false;
    dirty &= ~bit;
    return true;
}
} // namespace

void ParameterBuffer::Apply(FMOD::Channel* channel)
{
    if (channel == nullptr || (dirty & kAny) == 0)
        return;
    dirty &= ~kAny;
    if (TakeDirty(dirty, kMute))
        FMOD_ASSERT(channel->setMute(mute));
    if (TakeDirty(dirty, kCallback))
        FMOD_ASSERT(channel->setCallback(callback));
    if (TakeDirty(dirty, kLoop))
        channel->setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF);
    if (TakeDirty(dirty, kPositionPCM))
        FMOD_ASSERT(channel->setPosition(positionPCM, FMOD_TIMEUNIT_PCM));
    if (TakeDirty(dirty, kPositionMS))
        FMOD_ASSERT(channel->setPosition(positionMS, FMOD_TIMEUNIT_MS));
    if (TakeDirty(dirty, kChannelGroup))
        FMOD_ASSERT(channel->setChannelGroup(channelGroup));
    if (TakeDirty(dirty, kPriority))
        FMOD_ASSERT(channel->setPriority(priority));
    if (TakeDirty(dirty, kReverb))
        FMOD_ASSERT(channel->setReverbProperties(&reverb));
    const uint32_t delays[3] = { kDelayStart, kDelayEnd, kDelayPause };
    for (int i = 0; i < 3; ++i)
        if (TakeDirty(dirty, delays[i]))
            FMOD_ASSERT(channel->setDelay(FMOD_DELAYTYPE(i + 1), delayHigh[i], delayLow[i]));
    if (TakeDirty(dirty, kPan))
        FMOD_ASSERT(channel->setPan(pan));
    if (TakeDirty(dirty, k3DAttributes))
        FMOD_ASSERT(channel->set3DAttributes(&position, &velocity));
    if (TakeDirty(dirty, kConeOrientation))
        FMOD_ASSERT(channel->set3DConeOrientation(&coneOrientation));
    if (TakeDirty(dirty, kConeSettings))
        FMOD_ASSERT(channel->set3DConeSettings(coneInside, coneOutside, coneOutsideVolume));
    if (TakeDirty(dirty, kDopplerLevel))
        FMOD_ASSERT(channel->set3DDopplerLevel(dopplerLevel));
    if (TakeDirty(dirty, kMinMaxDistance))
        FMOD_ASSERT(channel->set3DMinMaxDistance(minDistance, maxDistance));
    if (TakeDirty(dirty, kPanLevel))
        FMOD_ASSERT(channel->set3DPanLevel(panLevel));
    if (TakeDirty(dirty, kSpread))
        FMOD_ASSERT(channel->set3DSpread(spread));
}

SoundChannelInstance::SoundChannelInstance(const SoundHandle& sound, bool paused)
    : m_SoundNode(this)
    , m_PendingNode(this)
    , m_LiveNode(this)
    , m_FMODChannel(nullptr)
    , m_FinishedChannel(nullptr)
    , m_Sound(sound)
    , m_Volume(1.0f)
    , m_OneShotVolume(1.0f)
    , m_FactorA(1.0f)
    , m_FactorB(1.0f)
    , m_Pitch(1.0f)
    , m_BaseFrequency(1.0f)
    , m_Paused(paused)
    , m_Cancelled(false)
    , m_Owner(nullptr)
    , m_Flags(0)
{
    m_UserData.tag = GetChannelInstanceUserDataTag();
    m_UserData.object = this;
    m_UserData.typeName = "SoundChannelInstance";
    m_Weak = WeakPtr<SoundChannelInstance>::CreateSharedData(this, kMemAudio);
}

SoundChannelInstance::~SoundChannelInstance()
{
    WeakPtr<SoundChannelInstance>::Clear(m_Weak);
    m_SoundNode.RemoveFromList();
    m_PendingNode.RemoveFromList();
    m_LiveNode.RemoveFromList();
    // An ended kit channel still reports its end later: it must not find this instance then.
    if (FMOD::Channel* channel = m_FMODChannel != nullptr ? m_FMODChannel : m_FinishedChannel)
        channel->setUserData(nullptr);
}

FMOD_RESULT SoundChannelInstance::Check(FMOD_RESULT result, const char* expression, int line)
{
    if (DropIfFinished(result))
        return result;
    return _CheckFMODError(result, __FILE__, line, expression);
}

bool SoundChannelInstance::DropIfFinished(FMOD_RESULT result)
{
    if (result != FMOD_ERR_INVALID_HANDLE || m_FMODChannel == nullptr)
        return false;
    m_FinishedChannel = m_FMODChannel;
    m_FMODChannel = nullptr;
    return true;
}

bool SoundChannelInstance::HasFinished()
{
    if (m_FinishedChannel != nullptr)
        return true;
    bool playing = false;
    return m_FMODChannel != nullptr && DropIfFinished(m_FMODChannel->isPlaying(&playing));
}

FMOD_RESULT SoundChannelInstance::set3DAttributes(const FMOD_VECTOR* position, const FMOD_VECTOR* velocity)
{
    CHECK_AUDIO_MAINTHREAD;
    if (position != nullptr)
        m_Buffer.position = *position;
    if (velocity != nullptr)
        m_Buffer.velocity = *velocity;
    APPLY_OR_DEFER(ParameterBuffer::k3DAttributes, set3DAttributes(&m_Buffer.position, &m_Buffer.velocity));
}

FMOD_RESULT SoundChannelInstance::set3DConeOrientation(FMOD_VECTOR* orientation)
{
    CHECK_AUDIO_MAINTHREAD;
    if (orientation != nullptr)
        m_Buffer.coneOrientation = *orientation;
    APPLY_OR_DEFER(ParameterBuffer::kConeOrientation, set3DConeOrientation(&m_Buffer.coneOrientation));
}

FMOD_RESULT SoundChannelInstance::set3DConeSettings(float inside, float outside, float outsideVolume)
{
    CHECK_AUDIO_MAINTHREAD;
    m_Buffer.coneInside = inside;
    m_Buffer.coneOutside = outside;
    m_Buffer.coneOutsideVolume = outsideVolume;
    APPLY_OR_DEFER(ParameterBuffer::kConeSettings, set3DConeSettings(inside, outside, outsideVolume));
}

FMOD_RESULT SoundChannelInstance::set3DDopplerLevel(float level)
{
    CHECK_AUDIO_MAINTHREAD;
    m_Buffer.dopplerLevel = level;
    APPLY_OR_DEFER(ParameterBuffer::kDopplerLevel, set3DDopplerLevel(level));
}

FMOD_RESULT SoundChannelInstance::set3DMinMaxDistance(float minDistance, float maxDistance)
{
    CHECK_AUDIO_MAINTHREAD;
    m_Buffer.minDistance = minDistance;
    m_Buffer.maxDistance = maxDistance;
    float low = std::max(minDistance, 0.0f);
    APPLY_OR_DEFER(ParameterBuffer::kMinMaxDistance, set3DMinMaxDistance(low, std::max(maxDistance, low)));
}

FMOD_RESULT SoundChannelInstance::set3DPanLevel(float level)
{
    CHECK_AUDIO_MAINTHREAD;
    m_Buffer.panLevel = level;
    APPLY_OR_DEFER(ParameterBuffer::kPanLevel, set3DPanLevel(std::clamp(level, 0.0f, 1.0f)));
}

FMOD_RESULT SoundChannelInstance::set3DSpread(float angle)
{
    CHECK_AUDIO_MAINTHREAD;
    m_Buffer.spread = angle;
    APPLY_OR_DEFER(ParameterBuffer::kSpread, set3DSpread(std::clamp(angle, 0.0f, 360.0f)));
}

FMOD_RESULT SoundChannelInstance::setCallback(FMOD_CHANNEL_CALLBACK callback)
{
    CHECK_AUDIO_MAINTHREAD;
    m_Buffer.callback = callback;
    APPLY_OR_DEFER(ParameterBuffer::kCallback, setCallback(callback));
}

FMOD_RESULT SoundChannelInstance::setChannelGroup(FMOD::ChannelGroup* group)
{
    CHECK_AUDIO_MAINTHREAD;
    m_Buffer.channelGroup = group;
    APPLY_OR_DEFER(ParameterBuffer::kChannelGroup, setChannelGroup(group));
}

FMOD_RESULT SoundChannelInstance::setDelay(FMOD_DELAYTYPE type, unsigned int high, unsigned int low)
{
    CHECK_AUDIO_MAINTHREAD;
    if (type < FMOD_DELAYTYPE_DSPCLOCK_START || type > FMOD_DELAYTYPE_DSPCLOCK_PAUSE)
        return FMOD_ERR_INVALID_PARAM;
    m_Buffer.delayHigh[type - 1] = high;
    m_Buffer.delayLow[type - 1] = low;
    APPLY_OR_DEFER(ParameterBuffer::kDelayStart << (type - 1), setDelay(type, high, low));
}

FMOD_RESULT SoundChannelInstance::setMute(bool mute)
{
    CHECK_AUDIO_MAINTHREAD;
    m_Buffer.mute = mute;
    APPLY_OR_DEFER(ParameterBuffer::kMute, setMute(mute));
}

FMOD_RESULT SoundChannelInstance::setPan(float pan)
{
    CHECK_AUDIO_MAINTHREAD;
    m_Buffer.pan = pan;
    APPLY_OR_DEFER(ParameterBuffer::kPan, setPan(pan));
}

FMOD_RESULT SoundChannelInstance::setPriority(int priority)
{
    CHECK_AUDIO_MAINTHREAD;
    m_Buffer.priority = priority;
    APPLY_OR_DEFER(ParameterBuffer::kPriority, setPriority(priority));
}

FMOD_RESULT SoundChannelInstance::setReverbProperties(const FMOD_REVERB_CHANNELPROPERTIES* properties)
{
    CHECK_AUDIO_MAINTHREAD;
    if (properties != nullptr)
        m_Buffer.reverb = *properties;
    APPLY_OR_DEFER(ParameterBuffer::kReverb, setReverbProperties(&m_Buffer.reverb));
}

FMOD_RESULT SoundChannelInstance::SetPositionPCM(unsigned int position)
{
    CHECK_AUDIO_MAINTHREAD;
    m_Buffer.positionPCM = position;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.Mark(ParameterBuffer::kPositionPCM);
        return FMOD_OK;
    }
    FMOD_RESULT result = m_FMODChannel->setPosition(position, FMOD_TIMEUNIT_PCM);
    if (result == FMOD_ERR_NOTREADY)
        m_Buffer.Mark(ParameterBuffer::kPositionPCM);
    else
        CHANNEL_CHECK(result);
    return result;
}

FMOD_RESULT SoundChannelInstance::SetPositionMS(unsigned int position)
{
    CHECK_AUDIO_MAINTHREAD;
    m_Buffer.positionMS = position;
    if (m_FMODChannel == nullptr)
    {
        m_Buffer.Mark(ParameterBuffer::kPositionMS);
        return FMOD_OK;
    }
    FMOD_RESULT result = m_FMODChannel->setPosition(position, FMOD_TIMEUNIT_MS);
    if (result == FMOD_ERR_NOTREADY)
        m_Buffer.Mark(ParameterBuffer::kPositionMS);
    else
        CHANNEL_CHECK(result);
    return result;
}

FMOD_RESULT SoundChannelInstance::SetLoop(bool loop)
{
    CHECK_AUDIO_MAINTHREAD;
    m_Buffer.loop = loop;
    APPLY_OR_DEFER(ParameterBuffer::kLoop, setMode(loop ? FMOD_LOOP_NORMAL : FMOD_LOOP_OFF));
}

FMOD_RESULT SoundChannelInstance::getDelay(FMOD_DELAYTYPE type, unsigned int* high, unsigned int* low) const
{
    if (type < FMOD_DELAYTYPE_DSPCLOCK_START || type > FMOD_DELAYTYPE_DSPCLOCK_PAUSE)
        return FMOD_ERR_INVALID_PARAM;
    if (high != nullptr)
        *high = m_Buffer.delayHigh[type - 1];
    if (low != nullptr)
        *low = m_Buffer.delayLow[type - 1];
    return FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::get3DConeOrientation(FMOD_VECTOR* orientation) const
{
    if (orientation == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *orientation = m_Buffer.coneOrientation;
    return m_FMODChannel != nullptr ? m_FMODChannel->get3DConeOrientation(orientation) : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::getReverbProperties(FMOD_REVERB_CHANNELPROPERTIES* properties) const
{
    if (properties == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *properties = m_Buffer.reverb;
    return m_FMODChannel != nullptr ? m_FMODChannel->getReverbProperties(properties) : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::isPlaying(bool* playing) const
{
    if (playing == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *playing = false;
    if (m_FinishedChannel != nullptr)
        return FMOD_ERR_INVALID_HANDLE;
    return m_FMODChannel != nullptr ? m_FMODChannel->isPlaying(playing) : FMOD_OK;
}

FMOD_RESULT SoundChannelInstance::getCurrentSound(FMOD::Sound** sound) const
{
    if (sound == nullptr)
        return FMOD_ERR_INVALID_PARAM;
    *sound = nullptr;
    return m_FMODChannel != nullptr ? m_FMODChannel->getCurrentSound(sound) : FMOD_ERR_INVALID_HANDLE;
}

unsigned int SoundChannelInstance::GetPositionPCM() const
{
    unsigned int position = m_Buffer.positionPCM;
    if (m_FMODChannel != nullptr)
        m_FMODChannel->getPosition(&position, FMOD_TIMEUNIT_PCM);
    return position;
}

unsigned int SoundChannelInstance::GetPositionMS() const
{
    unsigned int position = m_Buffer.positionMS;
    if (m_FMODChannel != nullptr)
        m_FMODChannel->getPosition(&position, FMOD_TIMEUNIT_MS);
    return position;
}

void SoundChannelInstance::UpdateVolume()
{
    if (m_FMODChannel == nullptr)
        return;
    float volume = m_Volume * m_FactorA * m_FactorB;
    if (IsOneShot())
        volume *= m_OneShotVolume;
    CHANNEL_CHECK(m_FMODChannel->setVolume(volume));
}

void SoundChannelInstance::UpdatePitch()
{
    if (m_FMODChannel != nullptr)
        CHANNEL_CHECK(m_FMODChannel->setFrequency(m_Pitch * m_BaseFrequency));
}

void SoundChannelInstance::UpdatePauseState()
{
    if (m_FMODChannel != nullptr)
        CHANNEL_CHECK(m_FMODChannel->setPaused(m_Paused));
}

void SoundChannelInstance::SetFMODChannel(FMOD::Channel* channel)
{
    m_FMODChannel = channel;
    if (channel == nullptr)
        return;
    FMOD_ASSERT(channel->setUserData(&m_UserData));
    FMOD_ASSERT(channel->setCallback(&SoundChannelInstance::EndCallback));
    FMOD_ASSERT(channel->getFrequency(&m_BaseFrequency));
    ApplyBufferedParameters();
}

void SoundChannelInstance::ApplyBufferedParameters()
{
    if (m_FMODChannel == nullptr)
        return;
    m_Buffer.Apply(m_FMODChannel);
    UpdateVolume();
    UpdatePitch();
    UpdatePauseState();
}

void SoundChannelInstance::Update()
{
    if (m_FMODChannel == nullptr)
        return;
    const uint32_t kinds[2] = { ParameterBuffer::kPositionPCM, ParameterBuffer::kPositionMS };
    for (uint32_t kind : kinds)
    {
        if ((m_Buffer.dirty & kind) == 0)
            continue;
        bool pcm = kind == ParameterBuffer::kPositionPCM;
        FMOD_RESULT result = m_FMODChannel->setPosition(
            pcm ? m_Buffer.positionPCM : m_Buffer.positionMS, pcm ? FMOD_TIMEUNIT_PCM : FMOD_TIMEUNIT_MS);
        if (result != FMOD_ERR_NOTREADY)
            m_Buffer.dirty &= ~kind;
    }
}

void SoundChannelInstance::Stop()
{
    CHECK_AUDIO_MAINTHREAD;
    if (m_PendingNode.IsInList())
    {
        if (SoundChannelOwner* owner = m_Owner)
        {
            m_Owner = nullptr;
            owner->UnbindFromChannelInstance(this);
        }
        m_Cancelled = true;
    }
    // A kit channel that already ended (its group went first) has nothing left to stop.
    if (m_FMODChannel != nullptr)
        CHANNEL_CHECK(m_FMODChannel->stop());
}

FMOD_RESULT SoundChannelInstance::EndCallback(FMOD_CHANNEL* kitChannel, FMOD_CHANNEL_CALLBACKTYPE type, void*, void*)
{
    if (type != FMOD_CHANNEL_CALLBACKTYPE_END || kitChannel == nullptr)
        return FMOD_OK;
    FMOD::Channel* channel = reinterpret_cast<FMOD::Channel*>(kitChannel);
    void* userData = nullptr;
    if (channel->getUserData(&userData) != FMOD_OK)
        return FMOD_OK;
    SoundChannelInstance* instance
        = static_cast<SoundChannelInstance*>(SoundUserDataObject(userData, GetChannelInstanceUserDataTag()));
    if (instance == nullptr)
        return FMOD_OK;
    channel->setUserData(nullptr);
    instance->m_FMODChannel = nullptr;
    instance->m_FinishedChannel = nullptr;
    if (SoundChannelOwner* owner = instance->m_Owner)
    {
        instance->m_Owner = nullptr;
        owner->UnbindFromChannelInstance(instance);
    }
    VELTO_DELETE(instance, kMemAudio);
    return FMOD_OK;
}

SoundChannel SoundChannel::Create(const SoundHandle& sound, bool paused)
{
    SoundChannelInstance* instance = VELTO_NEW(SoundChannelInstance, kMemAudio)(sound, paused);
    if (SoundManager* manager = GetSoundManagerPtr())
        manager->AddLiveChannel(*instance);
    return SoundChannel(instance);
}
