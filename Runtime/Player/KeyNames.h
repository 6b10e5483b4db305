#pragma once

#include <string>

// One numbering of keyboard keys, mouse buttons and joystick buttons, and the name of each.
enum
{
    kKeyCount = 570,
    kFirstMouseButtonKey = 323,
    // "joystick button n": a button of any joystick.
    kFirstAnyJoystickButtonKey = 330,
    // "joystick j button b" = this + (j - 1) x 20 + b.
    kFirstJoystickButtonKey = 350,
    kJoystickButtonsPerJoystick = 20
};

// The keys the TV's remote and pointer stand for.
enum
{
    kKeyReturn = 13,
    kKeyEscape = 27,
    kKeyUpArrow = 273,
    kKeyDownArrow = 274,
    kKeyRightArrow = 275,
    kKeyLeftArrow = 276,
    kKeyMouse0 = kFirstMouseButtonKey,
    kKeyMouse1 = kFirstMouseButtonKey + 1
};

// The name-to-code map, built once per process (also on the first lookup) and freed at clean-up.
void InitializeKeyNames();
void CleanupKeyNames();

// The empty string for codes outside 0..569 and codes without a key.
const char* KeyToString(int key);
// Exact, case-sensitive; 0 for the empty string and names of no key.
int StringToKey(const char* name);
// "joystick j button b", or "joystick button b" for joystick 0.
std::string GetJoystickButtonName(int joystick, int button);
int JoystickButtonToKey(int joystick, int button);
