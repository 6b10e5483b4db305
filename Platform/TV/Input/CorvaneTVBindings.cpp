// CorvaneTV: the TV's remote, gesture and game-pad modes, the reported system language, and the
// host's open API. The modes belong to the TV input layer, which sits above the bindings, so its
// calls are defined here.
#include "CorvaneTVBindings.gen.h"

#include "Platform/TV/Host/DrevtalFramework.h"
#include "Platform/TV/Input/ZRKInput.h"
#include "Runtime/Player/SystemInfo.h"

int CorvaneTV_CUSTOM_GetTouchPadMode()
{
    return ZRKInput::GetTouchPadMode();
}
bool CorvaneTV_CUSTOM_SetTouchPadMode(int mode)
{
    return ZRKInput::SetTouchPadMode(mode);
}
int CorvaneTV_Get_Custom_PropGestureMode()
{
    return ZRKInput::GetGestureMode();
}
void CorvaneTV_Set_Custom_PropGestureMode(int value)
{
    ZRKInput::SetGestureMode(value);
}
bool CorvaneTV_Get_Custom_PropAirMouseConnected()
{
    return ZRKInput::GetAirMouseConnected();
}
bool CorvaneTV_Get_Custom_PropGestureWorking()
{
    return ZRKInput::GetGestureWorking();
}
int CorvaneTV_Get_Custom_PropGamePadMode()
{
    return ZRKInput::GetGamePadMode();
}
void CorvaneTV_Set_Custom_PropGamePadMode(int value)
{
    ZRKInput::SetGamePadMode(value);
}
void CorvaneTV_CUSTOM_SetSystemLanguage(int language)
{
    ZRKSystemInfo::SetSystemLanguage(language);
}

// The open API is asked afresh for every call: its answers change while the game runs.
int CorvaneTV_OpenAPI_Get_Custom_PropServerType()
{
    return DrevtalOpenAPI::IDROpenAPI::GetInstance()->GetServerType();
}
MonoString* CorvaneTV_OpenAPI_Get_Custom_PropTimeOnTV()
{
    return ScriptingStringFromUTF8(DrevtalOpenAPI::IDROpenAPI::GetInstance()->GetTimeOnTV());
}
MonoString* CorvaneTV_OpenAPI_Get_Custom_PropUid()
{
    return ScriptingStringFromUTF8(DrevtalOpenAPI::IDROpenAPI::GetInstance()->GetUID());
}
MonoString* CorvaneTV_OpenAPI_Get_Custom_PropDUid()
{
    return ScriptingStringFromUTF8(DrevtalOpenAPI::IDROpenAPI::GetInstance()->GetDUID());
}
