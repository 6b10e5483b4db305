#pragma once

// The TV's input layer. Once per pass of the host loop, before the player loop runs, the host's
// events become the input manager's keys, axes and mouse.

namespace HostSDL
{
struct Event;
}

// Opens the input devices; called once after the first scene is loaded.
void InputInit();
// One pass: drains the host's event queue into the input manager.
void InputProcess();
// Closes the input devices and turns the remote's modes back off.
void InputShutdown();

// The steps of a pass.
void ProcessKey(const HostSDL::Event& event, bool down);
void ProcessMouseInput();
void UpdateMouseMotionInput(const HostSDL::Event& event);
void UpdateTwoHandInput(const HostSDL::Event& event);
void UpdateRawInput(const HostSDL::Event& event);

// Lets tests run passes on a clock of their own and start from the load-time state.
struct TVInputTest
{
    typedef double (*Clock)();
    // Null goes back to the time since start-up.
    static void SetClock(Clock clock);
    // The zero state of load time; any gamepad object must have been shut down first.
    static void ResetState();
    static float GetCursorX();
    static float GetCursorY();
    static void SetCursor(float x, float y);
    static int GetDiscardPasses();
};
