#pragma once

#include "Runtime/Audio/AudioManager.h"

#include <gtest/gtest.h>

// An audio manager in its context slot, over the kit's offline output. A test changes its settings
// with Configure before Start; the kit's test settings are restored at the end.
class AudioManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Awakens the manager as the global managers' load would.
    void Start();
    // Mixes blocks on the offline output.
    void Mix(int blocks);
    FMOD::System* Kit() const { return m_Manager->GetFMODSystem(); }

    AudioManager* m_Manager = nullptr;
    Object* m_Previous = nullptr;
};
