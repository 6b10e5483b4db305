#include "Runtime/Player/InputEvent.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(InputEvent, InitGivesAnIgnoredEventOfTheDisplay)
{
    InputEvent event(2);
    event.button = 3;
    event.Init(1);

    EXPECT_STREQ("kIgnore", InputEvent::GetTypeName(event.type));
    EXPECT_EQ(1, event.displayIndex);
    EXPECT_EQ(0, event.button);
    EXPECT_EQ(0u, event.modifiers);
    EXPECT_EQ(0.0f, event.mousePosition.x);
    EXPECT_EQ(nullptr, event.commandName);
}

TEST(InputEvent, CopiesOwnTheirCommandName)
{
    InputEvent* source = new InputEvent(InputEvent::CommandStringEvent("Copy", true));
    source->keyCode = 99;
    InputEvent copy(*source);
    InputEvent assigned;
    assigned = *source;
    const char* sourceName = source->commandName;
    delete source;

    for (const InputEvent* event : { &copy, &assigned })
    {
        ASSERT_NE(nullptr, event->commandName);
        EXPECT_NE(sourceName, event->commandName);
        EXPECT_STREQ("Copy", event->commandName);
        EXPECT_EQ(static_cast<uint32_t>(InputEvent::kExecuteCommand), event->type);
        EXPECT_EQ(99, event->keyCode);
    }
}

TEST(InputEvent, AssigningAnEventWithoutNameDropsTheOldName)
{
    InputEvent target = InputEvent::CommandStringEvent("Paste", false);
    EXPECT_EQ(static_cast<uint32_t>(InputEvent::kValidateCommand), target.type);
    InputEvent plain(3);

    target = plain;
    EXPECT_EQ(nullptr, target.commandName);
    EXPECT_EQ(3, target.displayIndex);

    // Self-assignment keeps the name.
    InputEvent named = InputEvent::CommandStringEvent("Cut", true);
    InputEvent& alias = named;
    named = alias;
    EXPECT_STREQ("Cut", named.commandName);
}

TEST(InputEvent, TypeNamesFollowTheirValues)
{
    EXPECT_STREQ("kMouseDown", InputEvent::GetTypeName(InputEvent::kMouseDown));
    EXPECT_STREQ("kLayout", InputEvent::GetTypeName(InputEvent::kLayout));
    EXPECT_STREQ("kContextClick", InputEvent::GetTypeName(InputEvent::kContextClick));
    EXPECT_EQ(nullptr, InputEvent::GetTypeName(16));
}

TEST(InputEvent, SanitizeKeyEvent)
{
    struct Case
    {
        uint16_t keyCode;
        uint32_t modifiers;
        uint16_t character;
        uint32_t expectedModifiers;
        uint16_t expectedCharacter;
    };
    const uint32_t fn = InputEvent::kFunctionKey;
    const uint32_t ctrl = InputEvent::kControl;
    const Case cases[] = {
        { 97, 0, 'a', 0, 'a' }, // a plain letter is left alone
        { 97, ctrl, 'a', ctrl, 0 }, // control keys type nothing
        { 256, fn, '0', 0, '0' }, // keypad keys are not function keys
        { 272, fn, '=', 0, '=' }, { 8, 0, 8, fn, 0 }, // backspace
        { 127, 0, 127, fn, 0 }, // delete
        { 273, 0, 0, fn, 0 }, // arrows
        { 276, 0, 0, fn, 0 }, { 277, 0, 'x', 0, 'x' }, // insert is not in the range
        { 278, 0, 0, fn, 0 }, { 296, 0, 0, fn, 0 }, { 297, 0, 0, 0, 0 },
        { 13, 0, 13, 0, 10 }, // return types a line feed
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.keyCode);
        InputEvent event;
        event.type = InputEvent::kKeyDown;
        event.keyCode = c.keyCode;
        event.modifiers = c.modifiers;
        event.character = c.character;
        SanitizeKeyEvent(event);
        EXPECT_EQ(c.expectedModifiers, event.modifiers);
        EXPECT_EQ(c.expectedCharacter, event.character);
    }
}
} // namespace
