#pragma once

#include "Runtime/Audio/AudioManager.h"

#include <gtest/gtest.h>

// An audio manager in its context slot, over the kit's offline output, for as long as it lives.
// A test changes its settings before Start; the kit's test settings are restored at the end.
class AudioManagerTestScope
{
public:
    AudioManagerTestScope();
    ~AudioManagerTestScope();
    AudioManagerTestScope(const AudioManagerTestScope&) = delete;
    AudioManagerTestScope& operator=(const AudioManagerTestScope&) = delete;

    // Awakens the manager as the global managers' load would.
    void Start();
    // Mixes blocks on the offline output.
    void Mix(int blocks);
    AudioManager* Manager() const { return m_Manager; }
    FMOD::System* Kit() const { return m_Manager->GetFMODSystem(); }

private:
    AudioManager* m_Manager = nullptr;
    Object* m_Previous = nullptr;
};

// The same as a fixture.
class AudioManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    void Start() { m_Scope->Start(); }
    void Mix(int blocks) { m_Scope->Mix(blocks); }
    FMOD::System* Kit() const { return m_Scope->Kit(); }

    AudioManagerTestScope* m_Scope = nullptr;
    AudioManager* m_Manager = nullptr;
};
