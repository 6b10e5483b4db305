#pragma once

// Installs the render-texture services the device and the script render targets call, and
// removes them again (only those this layer installed).
void InstallRenderTextureHooks();
void RemoveRenderTextureHooks();
