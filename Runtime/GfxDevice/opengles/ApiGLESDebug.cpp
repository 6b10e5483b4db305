#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/opengles/ApiGLES.h"
#include "Runtime/GfxDevice/opengles/TranslateGLES.h"

// Debug groups and object labels: KHR debug when the driver has it, else the EXT marker and label
// extensions.

void ApiGLES::DebugPushMarker(const char* message)
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (!g.hasDebugMarker)
        return;
    if (g.hasDebugKHR)
        glPushDebugGroup(GL_DEBUG_SOURCE_APPLICATION, 0, -1, message);
    else
        glPushGroupMarkerEXT(0, message);
}

void ApiGLES::DebugPopMarker()
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (!g.hasDebugMarker)
        return;
    if (g.hasDebugKHR)
        glPopDebugGroup();
    else
        glPopGroupMarkerEXT();
}

void ApiGLES::DebugLabel(gl::ObjectType type, unsigned name, int length, const char* label) const
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (!g.hasDebugLabel)
        return;
    const GLenum glType = translate->ObjectType(type);
    if (g.hasDebugKHR)
        glObjectLabel(glType, name, length, label);
    else
        glLabelObjectEXT(glType, name, length, label);
}

void ApiGLES::GetDebugLabel(gl::ObjectType type, unsigned name, int bufferSize, int* length, char* label) const
{
    const GraphicsCapsGLES& g = GetGraphicsCaps().gles;
    if (!g.hasDebugLabel)
        return;
    const GLenum glType = translate->ObjectType(type);
    if (g.hasDebugKHR)
        glGetObjectLabel(glType, name, bufferSize, length, label);
    else
        glGetObjectLabelEXT(glType, name, bufferSize, length, label);
}
