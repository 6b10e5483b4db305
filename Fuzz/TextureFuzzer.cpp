// A Texture2D, RenderTexture, Cubemap or Texture3D read from arbitrary bytes: the first byte picks
// the readers (bit 0 the streamed reader, bit 1 the safe reader against the class's own type tree,
// bit 2 the byte-swapping reader; none set means all) and the kind (bit 3 the render texture, bits 4
// and 5 as 1 the cube map, as 2 the volume); the rest is the stored form. Each texture read is
// uploaded to a recording device, a render texture created and released on it, a cube's seams
// smoothed and its mipmaps rebuilt, a volume's pixels read and its mipmaps rebuilt. A description whose sizes do not
// add up must end in the corrupt-file message or a texture without pixels, never in a read past the block or a huge
// allocation.
#include "Fuzz/TextureFuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <cstdlib>
#include <vector>

namespace
{
RecordingGfxDevice& Device()
{
    return FuzzTextureDevice();
}

template<class TextureClass>
TextureClass* MakeTexture()
{
    TextureClass* texture = VELTO_NEW(TextureClass, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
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

// Makes its surfaces from what was read (refused settings make none) and lets it go.
void UploadAndDestroy(RenderTexture* texture)
{
    texture->AwakeFromLoad(kDefaultAwakeFromLoad);
    texture->Create();
    texture->Release();
    Device().ClearCalls();
    DestroySingleObject(texture);
}

void UploadAndDestroy(Cubemap* cube)
{
    cube->AwakeFromLoad(kDefaultAwakeFromLoad);
    // Smoothing takes 16 bytes a texel: only small stored cubes are smoothed.
    if (cube->GetDataWidth() <= 64 && cube->GetDataHeight() <= 64)
        cube->FixupEdges(1);
    cube->RebuildMipMap();
    Device().ClearCalls();
    DestroySingleObject(cube);
}

// A volume keeps a block only when it holds the chain it describes, so its pixels are no more
// than the bytes read.
void UploadAndDestroy(Texture3D* volume)
{
    volume->AwakeFromLoad(kDefaultAwakeFromLoad);
    if (volume->GetImageData() != nullptr)
    {
        std::vector<ColorRGBA32> pixels(
            static_cast<size_t>(volume->GetDataWidth()) * volume->GetDataHeight() * volume->GetDepth());
        volume->GetPixels32(pixels.data(), 0);
        volume->RebuildMipMap();
    }
    Device().ClearCalls();
    DestroySingleObject(volume);
}

template<class TextureClass>
void ReadStreamed(const uint8_t* data, size_t size, bool swap)
{
    TextureClass* texture = MakeTexture<TextureClass>();
    FuzzReadObjectStreamed(*texture, data, size, swap);
    UploadAndDestroy(texture);
}

template<class TextureClass>
const TypeTree& TextureTypeTree()
{
    static TypeTree* s_Tree = nullptr;
    if (s_Tree == nullptr)
    {
        s_Tree = new TypeTree(kMemTypeTree);
        TextureClass* texture = MakeTexture<TextureClass>();
        GenerateTypeTree(*texture, s_Tree, 0);
        DestroySingleObject(texture);
    }
    return *s_Tree;
}

template<class TextureClass>
void ReadSafe(const uint8_t* data, size_t size)
{
    const TypeTree& tree = TextureTypeTree<TextureClass>();
    TextureClass* texture = MakeTexture<TextureClass>();
    FuzzReadObjectSafe(*texture, tree, data, size);
    UploadAndDestroy(texture);
}

template<class TextureClass>
void ReadWithEveryChosenReader(int mode, const uint8_t* data, size_t size)
{
    if ((mode & 1) != 0)
        ReadStreamed<TextureClass>(data, size, false);
    if ((mode & 2) != 0)
        ReadSafe<TextureClass>(data, size);
    if ((mode & 4) != 0)
        ReadStreamed<TextureClass>(data, size, true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Device();
    FuzzInput input(data, size);
    const int control = input.TakeByte();
    int mode = control & 7;
    if (mode == 0)
        mode = 7;
    const int kind = (control >> 4) & 3;
    if (kind == 1)
        ReadWithEveryChosenReader<Cubemap>(mode, input.Rest(), input.RestSize());
    else if (kind == 2)
        ReadWithEveryChosenReader<Texture3D>(mode, input.Rest(), input.RestSize());
    else if ((control & 8) != 0)
        ReadWithEveryChosenReader<RenderTexture>(mode, input.Rest(), input.RestSize());
    else
        ReadWithEveryChosenReader<Texture2D>(mode, input.Rest(), input.RestSize());
    return 0;
}
