#pragma once

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class ApiGLES;
struct GraphicsCaps;

namespace gles
{
// Fills the capability record from the driver; may lower the level (written back and stored in
// the record).
void InitCaps(ApiGLES* api, GraphicsCaps* caps, GfxDeviceLevelGL& level);
// Proves each render-texture format by building a small framebuffer with it.
void InitRenderTextureFormatSupport(ApiGLES* api, GraphicsCaps* caps);
int GetShaderTargetLevel(GfxDeviceLevelGL level);
// Video memory in MB for a machine with physicalMB of memory.
int EstimateVideoMemoryMB(int physicalMB);
} // namespace gles

const char* GetGfxDeviceLevelName(GfxDeviceLevelGL level);
// The name of the current device's level.
const char* GetGfxDeviceLevelNames();
