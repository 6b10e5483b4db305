#include "Runtime/GfxDevice/opengles/ErrorChecksGLES.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/DebugGLES.h"

#include <string>

namespace
{
// More errors than this in one check are not worth reading: the first ones tell what went wrong.
const int kMaxReportedErrors = 10;

void LogWithPrefix(const char* what, const char* text, const char* file, long line)
{
    std::string message;
    if (what != nullptr)
    {
        message = what;
        message += ": ";
    }
    message += text;
    DebugStringToFile(message.c_str(), 0, file, static_cast<int>(line), kLogModeAssert);
}
} // namespace

const char* GetGLErrorText(unsigned error)
{
    switch (error)
    {
    case 0x0500:
        return "GL_INVALID_ENUM: enum argument out of range";
    case 0x0501:
        return "GL_INVALID_VALUE: Numeric argument out of range";
    case 0x0502:
        return "GL_INVALID_OPERATION: Operation illegal in current state";
    case 0x0503:
        return "GL_STACK_OVERFLOW_KHR: OpenGL stack overflow";
    case 0x0504:
        return "GL_STACK_UNDERFLOW_KHR: OpenGL stack underflow";
    case 0x0505:
        return "GL_OUT_OF_MEMORY: Not enough memory left to execute command";
    case 0x0506:
        return "GL_INVALID_FRAMEBUFFER_OPERATION: Framebuffer is not complete or incompatible with command";
    default:
        return "Unknown error";
    }
}

void CheckOpenGLESError(const ApiGLES* api, const char* what, const char* file, long line)
{
    if (api == nullptr || api->glGetError == nullptr)
        return;
    int logged = 0;
    for (GLenum error = api->glGetError(); error != GL_NO_ERROR; error = api->glGetError())
    {
        LogWithPrefix(what, GetGLErrorText(error), file, line);
        if (++logged > kMaxReportedErrors)
        {
            printf_console("GLES: error count exceeds %i, stop reporting errors\n", kMaxReportedErrors);
            return;
        }
    }
}

void GLESPreApiCallChecks(const ApiGLES* api, const char* what, const char* file, long line)
{
    // The driver's debug messages name the call announced last.
    if (api != nullptr && api->debug != nullptr)
        api->debug->LogApiCall(what, file, line);
    if (gl::GetCurrentContext() == nullptr)
        LogWithPrefix(what, "no current context", file, line);
}

namespace GLESDebug
{
std::ostream& PrintGLEnum(std::ostream& stream, unsigned value)
{
    (void)value;
    return stream;
}
} // namespace GLESDebug
