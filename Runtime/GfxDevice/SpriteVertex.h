#pragma once

#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector3.h"

// One vertex of a sprite mesh: position in world units relative to the pivot and its texture
// coordinates. Only the position is stored; the coordinates follow from the texture. The sprite
// vertex kernels read these records as they lie, so sprites and kernels share this one type.
struct SpriteVertex
{
    Vector3f pos = Vector3f(0.0f, 0.0f, 0.0f);
    Vector2f uv = Vector2f(0.0f, 0.0f);

    static const char* GetTypeString() { return "SpriteVertex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(pos, "pos", 0x200000);
        // Older data stored the coordinates beside the position.
        if (transfer.IsOldVersion(1))
            transfer.Transfer(uv, "uv");
    }
};
static_assert(sizeof(SpriteVertex) == 20, "sprite vertices are written to the device as they lie");
