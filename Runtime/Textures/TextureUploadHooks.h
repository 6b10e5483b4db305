#pragma once

// Installs the texture services the streamed upload calls (2D uploads under the master texture
// limit, cube uploads, pixel sizes, the scaled and padded copies, a texture's fence), and removes them again
// (only those this layer installed).
void InstallTextureUploadHooks();
void RemoveTextureUploadHooks();
