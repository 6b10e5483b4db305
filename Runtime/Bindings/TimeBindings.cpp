// Time: the frame clock of the time manager, as scripts read and set it.
#include "VeltoEngineTimeBindings.gen.h"

#include "Runtime/Player/TimeManager.h"

float Time_Get_Custom_PropTime()
{
    return static_cast<float>(GetTimeManager().GetCurTime());
}
float Time_Get_Custom_PropTimeSinceLevelLoad()
{
    return static_cast<float>(GetTimeManager().GetTimeSinceSceneLoad());
}
float Time_Get_Custom_PropFixedTime()
{
    return static_cast<float>(GetTimeManager().GetFixedTime());
}
float Time_Get_Custom_PropUnscaledTime()
{
    return static_cast<float>(GetTimeManager().GetUnscaledTime());
}
float Time_Get_Custom_PropUnscaledDeltaTime()
{
    return static_cast<float>(GetTimeManager().GetUnscaledDeltaTime());
}
float Time_Get_Custom_PropRealtimeSinceStartup()
{
    return static_cast<float>(GetTimeManager().GetRealtime());
}
