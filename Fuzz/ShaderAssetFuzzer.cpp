// A Shader read from outside bytes with the plain streamed reader, then awakened: its LZ4 program
// blob decompressed and checked, its text parsed on a recording OpenGL ES 2.0 device that lists
// "gles ", its programs decoded from the blob. Any bytes may be there: every input must end in a
// shader with a model of its own, or in the default (error) model, never a read outside the data.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Shaders/RavidoDev/IntShader.h"
#include "Runtime/Shaders/RavidoDevModule.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"

#include <cstdlib>

namespace
{
void PrepareDevice()
{
    static RecordingGfxDevice* s_Device = []
    {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetGfxDevice(device);
        return device;
    }();
    (void)s_Device;
    GraphicsCapsGLES& gles = GetGraphicsCaps().gles;
    gles.shaderRendererNames[0] = "gles ";
    gles.shaderRendererNameCount = 1;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    PrepareDevice();
    keywords::Cleanup();
    shadertag::Cleanup();
    keywords::Initialize();
    shadertag::Initialize();

    Shader* shader = VELTO_NEW(Shader, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(shader);
    MemoryCacheReader source(data, size);
    StreamedBinaryRead<false> reader;
    reader.Init(0, kMemBaseObject);
    reader.GetCachedReader().InitRead(source, 0, size);
    shader->VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
    shader->AwakeFromLoad(kDidLoadFromDisk);
    // Parsed, the blob is gone; a supported shader has a model of its own with its subshaders.
    const uint8_t* entry = nullptr;
    unsigned length = 0;
    if (shader->GetBlobData(0, entry, length))
        std::abort();
    if (shader->IsSupported() && shader->GetRuntimeShader()->GetSubShaderCount() == 0)
        std::abort();
    DestroySingleObject(shader);
    return 0;
}
