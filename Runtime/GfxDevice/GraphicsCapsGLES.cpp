#include "Runtime/GfxDevice/GraphicsCapsGLES.h"

#include <cstring>
#include <type_traits>

static_assert(std::is_trivially_copyable<GraphicsCapsGLES>::value, "the OpenGL ES capabilities are zeroed whole");

GraphicsCapsGLES::GraphicsCapsGLES()
{
    memset(static_cast<void*>(this), 0, sizeof(*this));
}
