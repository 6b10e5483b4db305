#pragma once

// Render targets of a camera's frame that command buffers and the render loop name by number;
// 0 means a texture or a temporary named by other means.
enum BuiltinRenderTextureType
{
    kBuiltinRenderTextureNone = 0,
    kBuiltinRenderTextureCurrentActive = 1,
    kBuiltinRenderTextureCameraTarget = 2,
    kBuiltinRenderTextureDepth = 3,
    kBuiltinRenderTextureDepthNormals = 4,
    kBuiltinRenderTextureLastCameraSlot = 14,
    kBuiltinRenderTextureTypeCount = 15
};
