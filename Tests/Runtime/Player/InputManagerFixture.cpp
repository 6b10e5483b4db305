#include "Tests/Runtime/Player/InputManagerFixture.h"

#include "Platform/TV/Host/HostSDL.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Player/ScreenSize.h"
#include "Tests/Runtime/Objects/ManagerTestSupport.h"

void InputManagerFixture::SetUp()
{
    PrepareManagerContextForTests();
    m_Input
        = static_cast<InputManager*>(Object::Produce(kClassIDInputManager, 0, kMemBaseObject, kCreateObjectDefault));
    m_Time = static_cast<TimeManager*>(Object::Produce(kClassIDTimeManager, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_NE(nullptr, m_Input);
    ASSERT_NE(nullptr, m_Time);
    SetManagerPtrInContext(kInputManager, m_Input);
    SetManagerPtrInContext(kTimeManager, m_Time);
    HostSDLTest::Reset();
    SetScreenSizeSource(nullptr);
    ASSERT_NE(nullptr, HostSDL::SetVideoMode(1280, 720, 32, 0));
}

void InputManagerFixture::TearDown()
{
    SetManagerPtrInContext(kInputManager, nullptr);
    SetManagerPtrInContext(kTimeManager, nullptr);
    DestroySingleObject(m_Input);
    DestroySingleObject(m_Time);
    HostSDLTest::Reset();
}
