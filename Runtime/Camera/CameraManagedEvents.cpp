#include "Runtime/Camera/CameraManagedEvents.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoInitialization.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

void FireManagedCameraEvent(CameraManagedEvent event, Camera& camera)
{
    if (!IsMonoRunning())
        return;
    const CoreScriptingClasses* classes = GetCoreScriptingClassesIfBuilt();
    if (classes == nullptr)
        return;
    const ScriptingMethodMono& method = event == kCameraEventPreCull ? classes->cameraFireOnPreCull
        : event == kCameraEventPreRender                             ? classes->cameraFireOnPreRender
                                                                     : classes->cameraFireOnPostRender;
    if (method.IsNull())
        return;
    MonoObject* wrapper = Scripting::ScriptingWrapperFor(&camera);
    if (wrapper == nullptr)
        return;
    ScriptingInvocation invocation(method);
    invocation.arguments.AddObject(wrapper);
    invocation.Invoke();
}
