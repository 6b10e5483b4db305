#pragma once

#include "Runtime/GfxDevice/opengles/GLIncludes.h"

#include <cstdint>

class ApiGLES;

// The device's link to the driver's debug messages, and checks that compare the gateway's shadow
// state with what GL reports. The callback prints each driver message with the last GL call the
// device announced; known noise is dropped. Each check answers true when the shadow agrees with
// GL or cannot be compared (the state cache is invalid, or nothing was recorded), and stops at
// the first disagreement. Nothing in the player switches debug output on.
class DebugGLES
{
public:
    // The last announced GL call; its address is the callback's user value.
    struct LastCall
    {
        const char* function;
        const char* file;
        int32_t line;
    };

    explicit DebugGLES(const ApiGLES& api);

    // Switches debug output on and installs the callback.
    void Init(ApiGLES& api);
    void LogApiCall(const char* function, const char* file, long line) const;
    // Writes the device's own message into the driver's debug stream (with debug output only).
    void Log(const char* message) const;
    const LastCall& GetLastCall() const { return m_LastCall; }

    bool ProgramStatus() const;
    bool ShaderDeleteStatus(unsigned shader) const;
    bool ProgramDeleteStatus(unsigned program) const;
    bool FramebufferBindings() const;
    bool ProgramBinding() const;
    bool SamplerBindings() const;
    bool BufferBindings() const;
    bool CullMode() const;
    bool ActiveTexture() const;
    bool Verify() const { return true; }
    // Reads every switch the level has; the results are for a debugger, the answer is true.
    bool VerifyEnabledCaps() const;

    static void GL_APIENTRY Callback(GLenum source, GLenum type, GLuint id, GLenum severity, GLsizei length,
        const GLchar* message, const void* user);

private:
    const ApiGLES* m_Api;
    mutable LastCall m_LastCall;
};
