#pragma once

// The TV's input layer. Once per pass of the host loop, before the player loop runs, the host's
// events become the input manager's keys, axes and mouse.

// Opens the input devices; called once after the first scene is loaded.
void InputInit();
// One pass: drains the host's event queue into the input manager.
void InputProcess();
// Closes the input devices and turns the remote's modes back off.
void InputShutdown();
