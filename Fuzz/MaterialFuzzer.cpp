// A Material read from outside bytes. The first byte picks the reader: 0 and 1 the streamed
// readers in either byte order, 2 the safe reader over the material's own type tree. The material
// is then awakened without a shader, every getter and the checksum run, and it is written again.
// Any bytes may be there: every input must end in a material, never a read outside the data.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/MemoryCacheReader.h"
#include "Runtime/Serialization/MemoryCacheWriter.h"
#include "Runtime/Serialization/SafeBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryRead.h"
#include "Runtime/Serialization/StreamedBinaryWrite.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Shaders/ShaderTags.h"

#include <cstdlib>
#include <vector>

namespace
{
template<bool kSwap>
void ReadStreamed(Velto::Material& material, const uint8_t* data, size_t size)
{
    MemoryCacheReader source(data, size);
    StreamedBinaryRead<kSwap> reader;
    reader.Init(kSwap ? kSwapEndianess : 0, kMemBaseObject);
    reader.GetCachedReader().InitRead(source, 0, size);
    material.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}

void ReadSafe(Velto::Material& material, const uint8_t* data, size_t size)
{
    TypeTree tree;
    GenerateTypeTree(material, &tree);
    MemoryCacheReader source(data, size);
    SafeBinaryRead reader;
    reader.Init(tree.Root(), 0, static_cast<long long>(size), 0, kMemBaseObject);
    reader.GetCachedReader().InitRead(source, 0, size);
    material.VirtualRedirectTransfer(reader);
    reader.GetCachedReader().End();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    keywords::Cleanup();
    shadertag::Cleanup();
    keywords::Initialize();
    shadertag::Initialize();
    FuzzInput input(data, size);
    const int form = input.TakeByte() % 3;

    Velto::Material* material = VELTO_NEW(Velto::Material, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(material);
    if (form == 0)
        ReadStreamed<false>(*material, input.Rest(), input.RestSize());
    else if (form == 1)
        ReadStreamed<true>(*material, input.Rest(), input.RestSize());
    else
        ReadSafe(*material, input.Rest(), input.RestSize());
    material->AwakeFromLoad(kDidLoadFromDisk);
    const VeltoPropertySheet& saved = material->GetSavedProperties();
    for (const auto& entry : saved.m_TexEnvs)
    {
        material->GetTexture(entry.first);
        material->GetTextureScaleAndOffset(entry.first);
    }
    for (const auto& entry : saved.m_Floats)
        material->GetFloat(entry.first);
    for (const auto& entry : saved.m_Colors)
        material->GetColor(entry.first);
    std::vector<std::string> names;
    material->GetShaderKeywordNames(names);
    material->ComputeCRC();
    dynamic_array<uint8_t> written;
    MemoryCacheWriter memory(written);
    StreamedBinaryWrite<false> writer;
    writer.Init(0, BuildTargetSelection::NoTarget());
    writer.GetCachedWriter().InitWrite(memory);
    material->VirtualRedirectTransfer(writer);
    writer.GetCachedWriter().CompleteWriting();
    DestroySingleObject(material);
    return 0;
}
