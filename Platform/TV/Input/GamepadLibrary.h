#pragma once

#include "Runtime/Core/ExportMacros.h"

namespace gamepad
{
class IGamepadManager;
}

// The engine's side of the gamepad client library: opens it at run time and calls its entry
// points by name. Each prints what failed and answers as if there were no library.

// 1 when the library opened and started, else 0 (the library is then closed again).
extern "C" int Gamepad_Create();
// Stops the library; it stays open.
extern "C" void Gamepad_Destroy();
// Null without an open library.
extern "C" gamepad::IGamepadManager* Gamepad_GetManager();

// The file the library is opened from; tests point it elsewhere (null: the default).
struct GamepadLibraryTest
{
    static void SetLibraryFile(const char* file);
    static const char* GetLibraryFile();
    // The handle of the open library, or null.
    static void* GetHandle();
};
