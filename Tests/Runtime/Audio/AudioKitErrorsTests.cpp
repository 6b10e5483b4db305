#include "Runtime/Audio/AudioKitErrors.h"
#include "Tests/Helpers/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

TEST(AudioKitErrorsTest, AFailingCallIsLoggedWithItsTextAndTheResultPassesThrough)
{
    ConsoleCapture console;
    EXPECT_EQ(FMOD_OK, _CheckFMODError(FMOD_OK, "Runtime/Audio/AudioManager.cpp", 10, "system->update()"));
    EXPECT_TRUE(console.Get().empty());
    EXPECT_EQ(
        FMOD_ERR_FORMAT, _CheckFMODError(FMOD_ERR_FORMAT, "Runtime/Audio/AudioManager.cpp", 10, "system->update()"));
    std::string expected = std::string("Runtime/Audio/AudioManager.cpp(10) : Error executing system->update() (")
        + FMOD_ErrorString(FMOD_ERR_FORMAT) + ")";
    EXPECT_TRUE(console.Contains(expected)) << console.Get();
    console.Clear();
    EXPECT_EQ(1000, FMOD_ASSERT(1000));
    EXPECT_TRUE(console.Contains("Error executing 1000 (Unknown error.)")) << console.Get();
}

TEST(AudioKitErrorsTest, TheMainThreadCheckLogsOnlyOffTheMainThread)
{
    ConsoleCapture console;
    __audio_mainthread_check_internal("SoundManager::Update");
    EXPECT_TRUE(console.Get().empty());
    std::thread([] { __audio_mainthread_check_internal("SoundManager::Update"); }).join();
    EXPECT_TRUE(console.Contains("Function SoundManager::Update may only be called from main thread!"))
        << console.Get();
}

TEST(AudioKitErrorsTest, TheTimeConstantFollowsItsFormulaWithinTheApproximation)
{
    struct Case
    {
        float accuracy;
        float samples;
    };
    const Case cases[] = { { 0.5f, 1.0f }, { 0.99f, 480.0f }, { 0.9f, 4800.0f }, { 0.1f, 3.0f }, { 0.999f, 44100.0f } };
    for (const Case& row : cases)
    {
        float expected = 1.0f - std::pow(1.0f - row.accuracy, 1.0f / row.samples);
        EXPECT_NEAR(expected, AudioMeasurement_GetTimeConstant(row.accuracy, row.samples), 1e-4f + expected * 1e-3f)
            << row.accuracy << " " << row.samples;
    }
    EXPECT_EQ(1.0f, AudioMeasurement_GetTimeConstant(0.5f, 0.0f));
    EXPECT_EQ(1.0f, AudioMeasurement_GetTimeConstant(0.5f, -3.0f));
}
