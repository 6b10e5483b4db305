#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Vector2.h"
#include "Runtime/Core/Math/Vector4.h"
#include "Runtime/Core/Threads/ThreadSharedObject.h"

#include <cstdint>

// The shape and images of a billboard, shared by its asset with the batch jobs that draw it.
class SharedBillboardData : public ThreadSharedObject
{
public:
    SharedBillboardData();
    SharedBillboardData(const SharedBillboardData& other);

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(width, "width");
        transfer.Transfer(bottom, "bottom");
        transfer.Transfer(height, "height");
        transfer.Transfer(imageTexCoords, "imageTexCoords");
        transfer.Transfer(vertices, "vertices");
        transfer.Transfer(indices, "indices");
        transfer.Align();
    }

    float width = 0.0f;
    float height = 0.0f;
    // Height of the billboard's bottom above the object's origin.
    float bottom = 0.0f;
    // One (u, v, width, height) per image; a negative width and height mark an image stored rotated.
    dynamic_array<Vector4f> imageTexCoords;
    // Corners of the shape in billboard space.
    dynamic_array<Vector2f> vertices;
    dynamic_array<uint16_t> indices;
};
