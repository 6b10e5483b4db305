#pragma once

#include "Runtime/Player/InputManager.h"
#include "Runtime/Player/TimeManager.h"

#include <gtest/gtest.h>

// A fresh input manager (default axes) and time manager in their manager slots, and a 1280x720
// screen, for tests of the code that feeds the input manager.
class InputManagerFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    InputManager& Input() { return *m_Input; }
    TimeManager& Time() { return *m_Time; }
    // The end of a frame: keys pressed and released this frame are forgotten.
    void EndFrame() { m_Input->InputEndFrame(); }

private:
    InputManager* m_Input = nullptr;
    TimeManager* m_Time = nullptr;
};
