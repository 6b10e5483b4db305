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
float Time_Get_Custom_PropDeltaTime()
{
    return GetTimeManager().GetDeltaTime();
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
float Time_Get_Custom_PropFixedDeltaTime()
{
    return GetTimeManager().GetFixedDeltaTime();
}
void Time_Set_Custom_PropFixedDeltaTime(float value)
{
    GetTimeManager().SetFixedDeltaTime(value);
}
float Time_Get_Custom_PropMaximumDeltaTime()
{
    return GetTimeManager().GetMaximumDeltaTime();
}
void Time_Set_Custom_PropMaximumDeltaTime(float value)
{
    GetTimeManager().SetMaximumDeltaTime(value);
}
float Time_Get_Custom_PropSmoothDeltaTime()
{
    return GetTimeManager().GetSmoothDeltaTime();
}
float Time_Get_Custom_PropTimeScale()
{
    return GetTimeManager().GetTimeScale();
}
void Time_Set_Custom_PropTimeScale(float value)
{
    GetTimeManager().SetTimeScale(value);
}
int Time_Get_Custom_PropFrameCount()
{
    return GetTimeManager().GetFrameCount();
}
int Time_Get_Custom_PropRenderedFrameCount()
{
    return GetTimeManager().GetRenderFrameCount();
}
float Time_Get_Custom_PropRealtimeSinceStartup()
{
    return static_cast<float>(GetTimeManager().GetRealtime());
}
int Time_Get_Custom_PropCaptureFramerate()
{
    return GetTimeManager().GetCaptureFramerate();
}
void Time_Set_Custom_PropCaptureFramerate(int value)
{
    GetTimeManager().SetCaptureFramerate(value);
}
