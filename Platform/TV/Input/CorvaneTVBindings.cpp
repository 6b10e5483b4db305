// CorvaneTV: the TV's remote, gesture and game-pad modes, the reported system language, and the
// host's open API. The modes belong to the TV input layer, which sits above the bindings, so its
// calls are defined here.
#include "CorvaneTVBindings.gen.h"

#include "Platform/TV/Host/DrevtalFramework.h"
#include "Platform/TV/Input/ZRKInput.h"
#include "Runtime/Player/SystemInfo.h"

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
