// A procedural material, texture or package read from outside bytes: the first byte chooses the
// streamed readers in either byte order or the safe reader over the object's own type tree, and
// the second the class. A material is awakened beside one output texture, queried, cloned, its
// preset written and read again and every input's visibility evaluated; a texture is awakened on
// the recording device (its baked data uploaded or the placeholder shown) and its pixels
// extracted; a package is awakened. Each is written again. Any bytes may be there: every input
// must end in an object, never a read outside the data or an upload past the baked bytes.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/GfxDevice/ImageReference.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/ObjectModel/ObjectTransferUtility.h"
#include "Runtime/Serialization/TypeTree.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"
#include "Runtime/Shaders/Procedural/ProceduralTexture.h"
#include "Runtime/Shaders/Procedural/SubstanceArchive.h"
#include "Tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "Tests/Runtime/Serialization/ObjectStreamBytes.h"

#include <string>

namespace
{
void Read(Object& object, int form, const FuzzInput& input)
{
    if (form == 2)
    {
        TypeTree tree;
        GenerateTypeTree(object, &tree);
        FuzzReadObjectSafe(object, tree, input.Rest(), input.RestSize());
    }
    else
    {
        FuzzReadObjectStreamed(object, input.Rest(), input.RestSize(), form == 1);
    }
}

template<class T>
T* Make()
{
    T* object = VELTO_NEW(T, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(object);
    return object;
}

void ExerciseMaterial(ProceduralMaterial& material, ProceduralTexture& output)
{
    material.GetTextures().push_back(PPtr<ProceduralTexture>(&output));
    material.AwakeFromLoad(kDidLoadFromDisk);
    for (const std::string& name : material.GetSubstanceProperties())
    {
        material.GetSubstanceFloat(name);
        material.GetSubstanceBoolean(name);
        material.GetSubstanceEnum(name);
        material.GetSubstanceTexture(name);
        material.IsProceduralInputVisible(name);
        material.SetSubstanceTexture(name, nullptr);
    }
    material.FixAlphaSourcesUIDs();
    material.UpdateAnimation(1.0f);
    material.SetSize(64, 64);
    const std::string preset = material.GetPreset();
    if (!material.SetPreset(preset))
        std::abort();
    // Frozen materials raise, which needs a script to unwind into.
    material.GetProceduralData().m_Flags &= ~static_cast<uint32_t>(ProceduralMaterialData::kFlagFrozen);
    ProceduralMaterial* copy = material.Clone();
    DestroySingleObject(copy);
}

void ExerciseTexture(ProceduralTexture& texture, ProceduralMaterial& owner)
{
    texture.SetOwner(&owner);
    owner.GetProceduralData().m_Flags |= ProceduralMaterialData::kFlagReadable;
    texture.GetOutputData().Format = 1;
    // Read before the upload drops the baked bytes, then after.
    Image small(3, 5, kTexFormatRGBA32);
    texture.ExtractImageImpl(&small, ImageReference::kBlitBilinearScale, false, 0);
    texture.AwakeFromLoadThreaded();
    texture.AwakeFromLoad(kDidLoadFromDisk);
    texture.ExtractImageImpl(&small, ImageReference::kBlitCopy, false, 0);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    static RecordingGfxDevice* s_Device = []
    {
        RecordingGfxDevice* device = new RecordingGfxDevice();
        SetGfxDevice(device);
        SetRealGfxDevice(device);
        return device;
    }();
    (void)s_Device;
    FuzzInput input(data, size);
    const int form = input.TakeByte() % 3;
    const int kind = input.TakeByte() % 3;

    ProceduralMaterial* material = Make<ProceduralMaterial>();
    ProceduralTexture* texture = Make<ProceduralTexture>();
    if (kind == 0)
    {
        Read(*material, form, input);
        ExerciseMaterial(*material, *texture);
        WriteObjectStream(*material);
    }
    else if (kind == 1)
    {
        Read(*texture, form, input);
        ExerciseTexture(*texture, *material);
        WriteObjectStream(*texture);
    }
    else
    {
        SubstanceArchive* archive = Make<SubstanceArchive>();
        Read(*archive, form, input);
        archive->AwakeFromLoad(kDidLoadFromDisk);
        material->GetProceduralData().SetArchiveData(archive->GetArchiveData());
        WriteObjectStream(*archive);
        DestroySingleObject(archive);
    }
    DestroySingleObject(texture);
    DestroySingleObject(material);
    return 0;
}
