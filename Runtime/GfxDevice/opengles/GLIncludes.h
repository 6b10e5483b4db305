#pragma once

// The OpenGL ES headers, only for their types and constant names: no entry point is linked, every
// call goes through the table that ApiGLES fills by name.
#ifndef GL_GLES_PROTOTYPES
#define GL_GLES_PROTOTYPES 0
#endif
#include <GLES3/gl32.h>
// The extension header builds on the core one.
#include <GLES2/gl2ext.h>

// Desktop GL values this device names when it runs on a desktop context.
#ifndef GL_COLOR_LOGIC_OP
#define GL_COLOR_LOGIC_OP 0x0BF2
#endif
#ifndef GL_DEPTH_CLAMP
#define GL_DEPTH_CLAMP 0x864F
#endif
#ifndef GL_FRAMEBUFFER_SRGB
#define GL_FRAMEBUFFER_SRGB 0x8DB9
#endif
#ifndef GL_LINE_SMOOTH
#define GL_LINE_SMOOTH 0x0B20
#endif
#ifndef GL_MULTISAMPLE
#define GL_MULTISAMPLE 0x809D
#endif
#ifndef GL_POLYGON_OFFSET_LINE
#define GL_POLYGON_OFFSET_LINE 0x2A02
#endif
#ifndef GL_POLYGON_OFFSET_POINT
#define GL_POLYGON_OFFSET_POINT 0x2A01
#endif
#ifndef GL_POLYGON_SMOOTH
#define GL_POLYGON_SMOOTH 0x0B41
#endif
#ifndef GL_PRIMITIVE_RESTART
#define GL_PRIMITIVE_RESTART 0x8F9D
#endif
#ifndef GL_SAMPLE_ALPHA_TO_ONE
#define GL_SAMPLE_ALPHA_TO_ONE 0x809F
#endif
#ifndef GL_TEXTURE_CUBE_MAP_SEAMLESS
#define GL_TEXTURE_CUBE_MAP_SEAMLESS 0x884F
#endif
#ifndef GL_PROGRAM_POINT_SIZE
#define GL_PROGRAM_POINT_SIZE 0x8642
#endif
#ifndef GL_ALPHA8
#define GL_ALPHA8 0x803C
#endif
#ifndef GL_ALPHA16
#define GL_ALPHA16 0x803E
#endif
#ifndef GL_R16
#define GL_R16 0x822A
#endif
#ifndef GL_LINE
#define GL_LINE 0x1B01
#endif
#ifndef GL_FILL
#define GL_FILL 0x1B02
#endif
#ifndef GL_PARAMETER_BUFFER
#define GL_PARAMETER_BUFFER 0x80EE
#endif
#ifndef GL_QUERY_BUFFER
#define GL_QUERY_BUFFER 0x9192
#endif
#ifndef GL_STEREO
#define GL_STEREO 0x0C33
#endif
#ifndef GL_TEXTURE_LOD_BIAS
#define GL_TEXTURE_LOD_BIAS 0x8501
#endif
#ifndef GL_BGRA_EXT
#define GL_BGRA_EXT 0x80E1
#endif
#ifndef GL_SCALED_RESOLVE_NICEST_EXT
#define GL_SCALED_RESOLVE_NICEST_EXT 0x90BB
#endif

// Desktop entry points that the OpenGL ES headers do not declare.
typedef void(GL_APIENTRYP PFNGLPOLYGONMODEPROC_VELTO)(GLenum face, GLenum mode);
typedef void(GL_APIENTRYP PFNGLCLEARDEPTHPROC_VELTO)(double depth);
typedef void(GL_APIENTRYP PFNGLDRAWBUFFERPROC_VELTO)(GLenum buffer);
typedef void(GL_APIENTRYP PFNGLCLEARBUFFERDATAPROC_VELTO)(
    GLenum target, GLenum internalformat, GLenum format, GLenum type, const void* data);
typedef void(GL_APIENTRYP PFNGLCLEARBUFFERSUBDATAPROC_VELTO)(GLenum target, GLenum internalformat, GLintptr offset,
    GLsizeiptr size, GLenum format, GLenum type, const void* data);
typedef void(GL_APIENTRYP PFNGLVERTEXATTRIBLPOINTERPROC_VELTO)(
    GLuint index, GLint size, GLenum type, GLsizei stride, const void* pointer);
