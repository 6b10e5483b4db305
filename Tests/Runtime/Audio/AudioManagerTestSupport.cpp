#include "Tests/Runtime/Audio/AudioManagerTestSupport.h"

#include "Platform/AudioKit/KitTestApi.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

AudioManagerTestScope::AudioManagerTestScope()
{
    PrepareManagerContextForTests();
    AudioKitTest::Reset();
    AudioKitTest::SetOfflineOutput(true);
    // The class table stands in for the audio manager's class here, so the real one is made by hand.
    m_Manager = VELTO_NEW(AudioManager, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(m_Manager);
    m_Manager->Reset();
    m_Previous = GetManagerPtrFromContext(kAudioManager);
    SetManagerPtrInContext(kAudioManager, m_Manager);
}

AudioManagerTestScope::~AudioManagerTestScope()
{
    DestroySingleObject(m_Manager);
    SetManagerPtrInContext(kAudioManager, m_Previous);
    AudioManager::SetConfigurationChangedHandler(nullptr);
    AudioKitTest::Reset();
}

void AudioManagerTestScope::Start()
{
    m_Manager->CheckConsistency();
    m_Manager->AwakeFromLoad(kDidLoadFromDisk);
}

void AudioManagerTestScope::Mix(int blocks)
{
    ASSERT_NE(nullptr, Kit());
    ASSERT_EQ(FMOD_OK, AudioKitTest::MixBlocks(Kit(), blocks));
}

void AudioManagerFixture::SetUp()
{
    m_Scope = new AudioManagerTestScope();
    m_Manager = m_Scope->Manager();
}

void AudioManagerFixture::TearDown()
{
    delete m_Scope;
    m_Scope = nullptr;
    m_Manager = nullptr;
}
