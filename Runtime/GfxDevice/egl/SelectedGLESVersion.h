#pragma once

#include "Runtime/Core/ExportMacros.h"

// The OpenGL ES API (a GLApi value) the built game runs with on this display, or 0 when EGL
// cannot be used. Exported for the host.
VELTO_EXPORT_C int VeltoGetSelectedGLESVersion();
