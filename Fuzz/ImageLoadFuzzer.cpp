// Arbitrary bytes loaded into a Texture2D as an image file (PNG from a first byte 0x89, JPEG from
// 0xFF, anything else the error image), uncompressed and, on a device that samples DXT,
// compressed to DXT5. Every input must end in a texture holding an image or the error image.
#include "Fuzz/TextureFuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Textures/LoadImageIntoTexture.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <cstdlib>

namespace
{
RecordingGfxDevice& ImageLoadDevice()
{
    return FuzzTextureDevice();
}

void LoadImageOnce(const uint8_t* data, size_t size, LoadImageCompression compression)
{
    Texture2D* texture = VELTO_NEW(Texture2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(texture);
    texture->Reset();
    // Headers may claim sizes a texture cannot take; those fail. Anything that loads has pixels.
    if (LoadMemoryBufferIntoTexture(*texture, data, size, compression, false) && !texture->CheckHasPixelData())
        abort();
    ImageLoadDevice().ClearCalls();
    DestroySingleObject(texture);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ImageLoadDevice();
    GetGraphicsCaps().hasS3TCCompression = false;
    LoadImageOnce(data, size, kLoadImageUncompressed);
    GetGraphicsCaps().hasS3TCCompression = true;
    LoadImageOnce(data, size, kLoadImageDXTCompress);
    return 0;
}
