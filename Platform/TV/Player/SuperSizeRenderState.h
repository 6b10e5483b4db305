#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"

// What a super-sized screenshot changes while it draws the frame s x s times and puts back
// afterwards: each on-screen camera's projection, shifted by a sub-pixel for every tile, and the
// texture sharpness (a bias on trilinear mip maps and the widest anisotropic filtering), so the
// bigger image is as sharp as the screen.
struct SavedCameraData
{
    int instanceID;
    Rectf normalizedViewport;
    // Every tile shifts the projection the camera had, not the previous tile's.
    Matrix4x4f projection;
    bool implicitProjection;
};

struct SavedTextureData
{
    int instanceID;
    float mipMapBias;
};

class SuperSizeRenderState
{
public:
    explicit SuperSizeRenderState(int superSize);
    ~SuperSizeRenderState();
    SuperSizeRenderState(const SuperSizeRenderState&) = delete;
    SuperSizeRenderState& operator=(const SuperSizeRenderState&) = delete;

    // Offsets every saved camera that is still alive for tile (column, row).
    void OffsetCamerasForTile(int column, int row);

private:
    void Restore();

    int m_SuperSize;
    dynamic_array<SavedCameraData> m_Cameras;
    dynamic_array<SavedTextureData> m_Textures;
    int m_AnisoMinimum;
    int m_AnisoMaximum;
};
