// A Texture2D read from arbitrary bytes: the first byte picks the readers (bit 0 the streamed
// reader, bit 1 the safe reader against the class's own type tree, bit 2 the byte-swapping reader;
// none set means all), the rest is the stored form. Each texture read is uploaded to a recording
// device. A description whose sizes do not add up must end in the corrupt-file message or a texture
// without pixels, never in a read past the block or a huge allocation.
#include "Fuzz/TextureFuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <cstdlib>

namespace
{
RecordingGfxDevice& Device()
{
    return FuzzTextureDevice();
}

Texture2D* MakeTexture()
{
    Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    return texture;
}

// Uploads what was read (a texture without pixels uploads nothing) and lets it go.
void UploadAndDestroy(Texture2D* texture)
{
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    Device().ClearCalls();
    DestroySingleObject(texture);
}

void ReadStreamed(const uint8_t* data, size_t size, bool swap)
{
    Texture2D* texture = MakeTexture();
    FuzzReadObjectStreamed(*texture, data, size, swap);
    UploadAndDestroy(texture);
}

const TypeTree& TextureTypeTree()
{
    static TypeTree* s_Tree = nullptr;
    if (s_Tree == nullptr)
    {
        s_Tree = new TypeTree(kMemTypeTree);
        Texture2D* texture = MakeTexture();
        GenerateTypeTree(*texture, s_Tree, 0);
        DestroySingleObject(texture);
    }
    return *s_Tree;
}

void ReadSafe(const uint8_t* data, size_t size)
{
    const TypeTree& tree = TextureTypeTree();
    Texture2D* texture = MakeTexture();
    FuzzReadObjectSafe(*texture, tree, data, size);
    UploadAndDestroy(texture);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Device();
    FuzzInput input(data, size);
    int mode = input.TakeByte() & 7;
    if (mode == 0)
        mode = 7;
    if ((mode & 1) != 0)
        ReadStreamed(input.Rest(), input.RestSize(), false);
    if ((mode & 2) != 0)
        ReadSafe(input.Rest(), input.RestSize());
    if ((mode & 4) != 0)
        ReadStreamed(input.Rest(), input.RestSize(), true);
    return 0;
}
