#pragma once

struct InputEvent;

// Builders of GUI events from the input manager's pointer state, and the turning of buttons and
// touches into mouse state and GUI events, for platforms whose input needs them.

// An event of the display at the input manager's pointer: the GUI's origin is top-left, the
// input manager's bottom-left, so y is flipped against the screen height. The click count is 1,
// or the largest tap count among the active touches.
void CaptureEventMousePosition(int display, InputEvent& event);
// Queues a mouse-down or mouse-up of the button at the pointer; after an up, also an up far out
// of every window, so nothing stays hot under a released pointer.
void GenerateAndSendInputDownUpEvent(int display, int button, bool down);
// Queues a move (or drag) when the pointer moved, then a down or up for each of the left and
// right buttons whose state changed since the last call. buttons: left, right, middle.
void SimulateInputEvents(int display, const bool (&buttons)[3]);
// The mouse buttons 0 and 1 as the input manager holds them.
void SendGUIEvents(int display);
// Touches drive the mouse: one, two or three fingers hold mouse buttons 0, 1, 2 (when the input
// manager asks for it), and the pointer follows the mean position of the frame's touches.
void SimulateMouseInput();
// Puts the pointer and the three mouse buttons back.
void RestoreMouseState(float x, float y, const bool (&buttons)[3]);
// Forgets the remembered button states, touch count and touch position.
void ResetSimulatedInputState();
