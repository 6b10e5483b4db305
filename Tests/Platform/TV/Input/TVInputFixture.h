#pragma once

#include "Platform/TV/Host/HostSDL.h"
#include "Runtime/Player/InputEvent.h"
#include "Tests/Runtime/Player/InputManagerFixture.h"

#include <vector>

// The TV input layer at its load-time state over a healthy host with no devices, a fresh input
// manager, a 1280x720 screen and a clock the test moves (seconds in s_Now).
class TVInputFixture : public InputManagerFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    static double s_Now;
    static double Now() { return s_Now; }
    void Push(const HostSDL::Event& event) { ASSERT_EQ(0, HostSDL::PushEvent(event)); }
    std::vector<InputEvent> TakeGUIEvents();
};
