#include "Runtime/Player/InputEvent.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"

#include <cstring>

namespace
{
char* DuplicateCommandName(const char* name)
{
    if (name == nullptr)
        return nullptr;
    const size_t length = strlen(name);
    char* copy = static_cast<char*>(VELTO_MALLOC(kMemInput, length + 1));
    if (copy != nullptr)
        memcpy(copy, name, length + 1);
    return copy;
}

const char* const kTypeNames[] = { "kMouseDown", "kMouseUp", "kMouseMove", "kMouseDrag", "kKeyDown", "kKeyUp",
    "kScrollWheel", "kRepaint", "kLayout", "kDragUpdated", "kDragPerform", "kIgnore", "kUsed", "kValidateCommand",
    "kExecuteCommand", "kContextClick" };
} // namespace

void InputEvent::SetCommandName(const char* name)
{
    char* copy = DuplicateCommandName(name);
    VELTO_FREE(kMemInput, commandName);
    commandName = copy;
}

void InputEvent::Init(int display)
{
    type = kIgnore;
    mousePosition = Vector2f(0.0f, 0.0f);
    delta = Vector2f(0.0f, 0.0f);
    button = 0;
    modifiers = 0;
    pressure = 0.0f;
    clickCount = 0;
    character = 0;
    keyCode = 0;
    displayIndex = display;
    VELTO_FREE(kMemInput, commandName);
    commandName = nullptr;
}

InputEvent::InputEvent(const InputEvent& other)
    : type(other.type)
    , mousePosition(other.mousePosition)
    , delta(other.delta)
    , button(other.button)
    , modifiers(other.modifiers)
    , pressure(other.pressure)
    , clickCount(other.clickCount)
    , character(other.character)
    , keyCode(other.keyCode)
    , displayIndex(other.displayIndex)
    , commandName(DuplicateCommandName(other.commandName))
{
}

InputEvent& InputEvent::operator=(const InputEvent& other)
{
    if (this == &other)
        return *this;
    // Copy first: the source's name may be freed along with ours only if they were the same block,
    // which two events never share.
    char* name = DuplicateCommandName(other.commandName);
    VELTO_FREE(kMemInput, commandName);
    type = other.type;
    mousePosition = other.mousePosition;
    delta = other.delta;
    button = other.button;
    modifiers = other.modifiers;
    pressure = other.pressure;
    clickCount = other.clickCount;
    character = other.character;
    keyCode = other.keyCode;
    displayIndex = other.displayIndex;
    commandName = name;
    return *this;
}

InputEvent::~InputEvent()
{
    VELTO_FREE(kMemInput, commandName);
}

InputEvent InputEvent::CommandStringEvent(const char* command, bool execute)
{
    InputEvent event;
    event.type = execute ? kExecuteCommand : kValidateCommand;
    event.commandName = DuplicateCommandName(command);
    return event;
}

const char* InputEvent::GetTypeName(uint32_t type)
{
    return type < sizeof(kTypeNames) / sizeof(kTypeNames[0]) ? kTypeNames[type] : nullptr;
}

void SanitizeKeyEvent(InputEvent& event)
{
    if ((event.modifiers & InputEvent::kControl) != 0)
        event.character = 0;
    const uint16_t key = event.keyCode;
    if (key >= 256 && key <= 272)
        event.modifiers &= ~static_cast<uint32_t>(InputEvent::kFunctionKey);
    if (key == 8 || key == 127 || (key >= 273 && key <= 276) || (key >= 278 && key <= 296))
    {
        event.modifiers |= InputEvent::kFunctionKey;
        event.character = 0;
    }
    if (event.character == 13)
        event.character = 10;
}
