#include "Tests/Platform/TV/Input/TVInputFixture.h"

#include "Platform/TV/Host/DrevtalFramework.h"
#include "Platform/TV/Input/TVInput.h"
#include "Platform/TV/Input/ZRKSensors.h"
#include "Runtime/Player/GUIEventManager.h"
#include "Runtime/Player/PlayerQuit.h"

double TVInputFixture::s_Now = 0.0;

void TVInputFixture::SetUp()
{
    InputManagerFixture::SetUp();
    DrevtalFrameworkTest::Reset();
    TVInputTest::ResetState();
    ZRKSensors::ResetStateForTests();
    s_Now = 0.0;
    TVInputTest::SetClock(&Now);
    SetHomeHubKeyPushed(false);
    GetGUIEventManager().ClearEvents();
}

void TVInputFixture::TearDown()
{
    InputShutdown();
    TVInputTest::ResetState();
    ZRKSensors::ResetStateForTests();
    TVInputTest::SetClock(nullptr);
    SetHomeHubKeyPushed(false);
    GetGUIEventManager().ClearEvents();
    DrevtalFrameworkTest::Reset();
    InputManagerFixture::TearDown();
}

std::vector<InputEvent> TVInputFixture::TakeGUIEvents()
{
    std::vector<InputEvent> events;
    InputEvent event;
    while (GetGUIEventManager().PopEvent(event))
        events.push_back(event);
    return events;
}
