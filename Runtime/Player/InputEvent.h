#pragma once

#include "Runtime/Core/Math/Vector2.h"

#include <cstdint>

// One input event as the immediate-mode GUI and its scripts see it. The TV input layer fills and
// queues these records; the GUI dispatches them.
struct InputEvent
{
    enum Type
    {
        kMouseDown = 0,
        kMouseUp = 1,
        kMouseMove = 2,
        kMouseDrag = 3,
        kKeyDown = 4,
        kKeyUp = 5,
        kScrollWheel = 6,
        kRepaint = 7,
        kLayout = 8,
        kDragUpdated = 9,
        kDragPerform = 10,
        kIgnore = 11,
        kUsed = 12,
        kValidateCommand = 13,
        kExecuteCommand = 14,
        kContextClick = 15
    };

    enum Modifiers
    {
        kShift = 1,
        kControl = 2,
        kAlt = 4,
        kCommand = 8,
        kNumeric = 0x10,
        kCapsLock = 0x20,
        kFunctionKey = 0x40
    };

    uint32_t type;
    Vector2f mousePosition;
    Vector2f delta; // pointer movement, or the scroll amount
    int button;
    uint32_t modifiers;
    float pressure;
    int clickCount;
    uint16_t character;
    uint16_t keyCode;
    int displayIndex;
    char* commandName; // owned copy, null when none

    // An ignored event (type kIgnore) of the given display, everything else zero.
    explicit InputEvent(int display = 0)
        : commandName(nullptr)
    {
        Init(display);
    }
    InputEvent(const InputEvent& other);
    InputEvent& operator=(const InputEvent& other);
    ~InputEvent();

    // Resets every field, releasing the command name.
    void Init(int displayIndex);

    // Replaces the command name with a copy of name (none for null).
    void SetCommandName(const char* name);

    // A validate-command event, or an execute-command event when execute is set, with a copy of
    // the command's name.
    static InputEvent CommandStringEvent(const char* command, bool execute);

    // Name of an event type, for example "kMouseDown"; null for a value outside the table.
    static const char* GetTypeName(uint32_t type);
};

// Normalises what a key event carries: control keys carry no character, the function-key bit
// marks exactly the navigation and editing keys, and return types a line feed.
void SanitizeKeyEvent(InputEvent& event);

// Drag-and-drop hooks of the editor-style GUI; nothing implements them in the player.
class InputInterface
{
public:
    virtual ~InputInterface() { }
    virtual void PerformDrag() = 0;
    virtual void UpdateDrag() = 0;
};
