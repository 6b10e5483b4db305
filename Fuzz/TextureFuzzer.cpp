// A Texture2D or a RenderTexture read from arbitrary bytes: the first byte picks the readers (bit 0
// the streamed reader, bit 1 the safe reader against the class's own type tree, bit 2 the
// byte-swapping reader; none set means all) and, with bit 3, the render texture; the rest is the
// stored form. Each texture read is uploaded to a recording device, a render texture created and
// released on it. A description whose sizes do not add up must end in the corrupt-file message or a
// texture without pixels, never in a read past the block or a huge allocation.
#include "Fuzz/TextureFuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <cstdlib>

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
    if ((control & 8) != 0)
        ReadWithEveryChosenReader<RenderTexture>(mode, input.Rest(), input.RestSize());
    else
        ReadWithEveryChosenReader<Texture2D>(mode, input.Rest(), input.RestSize());
    return 0;
}
