// Outside text as a procedural input's visibleIf expression and as a preset: the first byte
// chooses which. The material has inputs of every component count, a boolean one and an image
// one, so references, components and presets of each kind are reached. Any text may be there: an
// expression answers (every bad one visible, with its error), a preset is taken or refused, and
// the material's values stay as loaded.
#include "Fuzz/FuzzSupport.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterial.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
ProceduralMaterial& Material()
{
    static ProceduralMaterial* s_Material = []
    {
        ProceduralMaterial* material
            = VELTO_NEW(ProceduralMaterial, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
        Object::AllocateAndAssignInstanceID(material);
        material->SetName("Fuzz");
        const struct
        {
            const char* name;
            int type;
            int internalType;
        } inputs[] = { { "shown", 1, 0 }, { "a", 1, 0 }, { "size", 1, 1 }, { "rgb", 1, 2 }, { "color", 1, 3 },
            { "count", 1, 4 }, { "picture", 8, 5 }, { "flag", 0, 0 }, { "offset", 1, 8 }, { "cell", 1, 9 },
            { "box", 1, 10 }, { "$outputsize", 1, 8 } };
        for (const auto& entry : inputs)
        {
            SubstanceInput input;
            input.name = entry.name;
            input.type = entry.type;
            input.internalType = entry.internalType;
            input.value.scalar[0] = 1.5f;
            input.value.scalar[1] = -2.0f;
            input.value.scalar[2] = 0.0f;
            input.value.scalar[3] = 4.0f;
            material->GetProceduralData().m_Inputs.push_back(input);
        }
        return material;
    }();
    return *s_Material;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzInitializeEngine();
    FuzzInput input(data, size);
    const int form = input.TakeByte() % 2;
    const std::string text(reinterpret_cast<const char*>(input.Rest()), input.RestSize());
    ProceduralMaterial& material = Material();
    if (form == 0)
    {
        material.FindSubstanceInput("shown")->visibleIf = VeltoStr(text.c_str(), text.size());
        material.IsProceduralInputVisible("shown");
        return 0;
    }
    const std::string before = material.GetPreset();
    material.SetPreset(text);
    // Without a generation backend no preset changes a value.
    if (material.GetPreset() != before)
        std::abort();
    return 0;
}
