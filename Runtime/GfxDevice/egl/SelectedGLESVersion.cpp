#include "Runtime/GfxDevice/egl/SelectedGLESVersion.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/egl/ConfigEGL.h"
#include "Runtime/GfxDevice/egl/EGLFunctions.h"
#include "Runtime/Player/BuildSettings.h"

int VeltoGetSelectedGLESVersion()
{
    if (!HasEGL())
        return 0;
    const EGLFunctions& egl = GetEGLFunctions();
    EGLDisplay display = egl.GetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY)
    {
        DebugStringToFile(
            "Unable to retrieve the default EGL display!", 0, __FILE__, __LINE__, kLogModeError | kLogModeFatal);
        return 0;
    }
    if (egl.Initialize(display, nullptr, nullptr) != EGL_TRUE)
    {
        DebugStringToFile("Unable to initialize EGL!", 0, __FILE__, __LINE__, kLogModeError | kLogModeFatal);
        return 0;
    }
    const BuildSettings* settings = GetBuildSettingsPtr();
    const std::vector<int> none;
    return SelectGLESVersion(display, settings != nullptr ? settings->m_GraphicsAPIs : none);
}
