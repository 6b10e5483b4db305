#include "Runtime/Meshes/Renderers/RendererAnimationBinding.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Renderers/Renderer.h"
#include "Runtime/Shaders/Material.h"

#include <cstdlib>
#include <cstring>

using VeltoEngine::Animation::BoundCurve;
using VeltoEngine::Animation::GenericBinding;

namespace
{
const int kMaterialReferenceBinding = 21;
const int kMaterialPropertyBinding = 22;
const int kFloatValueType = 100002;
const uint32_t kNameHashMask = (1u << 28) - 1;
const char kMaterialsPrefix[] = "m_Materials.Array.data[";
const char kMaterialPrefix[] = "material.";

RendererAnimationBinding* s_RendererBinding = nullptr;
RendererMaterialAnimationBinding* s_MaterialBinding = nullptr;

Renderer& TargetRenderer(const BoundCurve& bound)
{
    return *static_cast<Renderer*>(bound.targetObject);
}

void SetBindingWord(BoundCurve& bound, uint32_t word)
{
    bound.targetPtr = reinterpret_cast<void*>(static_cast<uintptr_t>(word));
}

// The component a letter names, with the kind it makes; false for any other letter.
bool ComponentFromLetter(char letter, int& component, int& kind)
{
    static const char kColorLetters[] = "rgba";
    static const char kVectorLetters[] = "xyzw";
    for (int index = 0; index < 4; ++index)
    {
        if (letter == kColorLetters[index] || letter == kVectorLetters[index])
        {
            component = index;
            kind = letter == kColorLetters[index] ? RendererMaterialAnimationBinding::kColorComponent
                                                  : RendererMaterialAnimationBinding::kVectorComponent;
            return true;
        }
    }
    return false;
}
} // namespace

uint32_t GetRendererBindingWord(const BoundCurve& bound)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(bound.targetPtr));
}

// ---- material references ----

int RendererAnimationBinding::GenerateBinding(
    const VeltoStr& attribute, bool isPPtrCurve, GenericBinding& binding) const
{
    const char* path = attribute.c_str();
    if (!isPPtrCurve || strncmp(path, kMaterialsPrefix, sizeof(kMaterialsPrefix) - 1) != 0
        || strchr(path, ']') == nullptr)
        return 0;
    binding.attribute = static_cast<uint32_t>(atoi(strchr(path, '[') + 1));
    return 1;
}

int RendererAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    SetBindingWord(bound, binding.attribute);
    return kMaterialReferenceBinding;
}

int RendererAnimationBinding::GetPPtrValue(const BoundCurve& bound) const
{
    const Renderer& renderer = TargetRenderer(bound);
    const uint32_t index = GetRendererBindingWord(bound);
    if (index >= static_cast<uint32_t>(renderer.GetMaterialCount()))
        return 0;
    return renderer.GetMaterial(static_cast<int>(index)).GetInstanceID();
}

void RendererAnimationBinding::SetPPtrValue(const BoundCurve& bound, int instanceID) const
{
    Renderer& renderer = TargetRenderer(bound);
    const uint32_t index = GetRendererBindingWord(bound);
    if (index < static_cast<uint32_t>(renderer.GetMaterialCount()))
        renderer.SetMaterial(PPtr<Velto::Material>(instanceID), static_cast<int>(index));
}

// ---- material properties ----

int RendererMaterialAnimationBinding::GenerateBinding(
    const VeltoStr& attribute, bool isPPtrCurve, GenericBinding& binding) const
{
    const char* path = attribute.c_str();
    if (isPPtrCurve || strncmp(path, kMaterialPrefix, sizeof(kMaterialPrefix) - 1) != 0)
        return 0;
    const char* rest = path + sizeof(kMaterialPrefix) - 1;
    const char* dot = strchr(rest, '.');
    if (dot == nullptr)
    {
        RavidoDev::GetFastPropertyIndexByName(rest);
        binding.attribute
            = (static_cast<uint32_t>(kFloatProperty) << 30) | RavidoDev::GenerateFastPropertyName28BitHash(rest);
        return 1;
    }
    int component = 0;
    int kind = 0;
    if (dot[1] == '\0' || dot[2] != '\0' || !ComponentFromLetter(dot[1], component, kind))
        return 0;
    const VeltoStr name(rest, static_cast<size_t>(dot - rest));
    RavidoDev::GetFastPropertyIndexByName(name.c_str());
    binding.attribute = (static_cast<uint32_t>(kind) << 30) | (static_cast<uint32_t>(component) << 28)
        | RavidoDev::GenerateFastPropertyName28BitHash(name.c_str());
    return 1;
}

int RendererMaterialAnimationBinding::BindValue(Object&, const GenericBinding& binding, BoundCurve& bound) const
{
    RavidoDev::FastPropertyName name;
    name.InitBy28BitHash(binding.attribute & kNameHashMask);
    SetBindingWord(bound, (binding.attribute & ~kNameHashMask) | (static_cast<uint32_t>(name.index) & kNameHashMask));
    return kFloatValueType;
}

void RendererMaterialAnimationBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    const uint32_t word = GetRendererBindingWord(bound);
    const int kind = KindOf(word);
    if (kind == kUnusedKind)
        return;
    RavidoDev::FastPropertyName name;
    name.index = static_cast<int32_t>(word & kNameHashMask);
    ShaderPropertySheet& sheet = TargetRenderer(bound).GetCustomPropertiesRememberToUpdateHash();
    if (kind == kFloatProperty)
        sheet.SetFloat(name, value);
    else
        sheet.SetVectorIndexed(name, ComponentOf(word), value, Vector4f(0.0f, 0.0f, 0.0f, 0.0f), false);
    sheet.ComputeHash();
}

float RendererMaterialAnimationBinding::GetFloatValue(const BoundCurve& bound) const
{
    const uint32_t word = GetRendererBindingWord(bound);
    const int kind = KindOf(word);
    if (kind == kUnusedKind)
        return 0.0f;
    RavidoDev::FastPropertyName name;
    name.index = static_cast<int32_t>(word & kNameHashMask);
    const Renderer& renderer = TargetRenderer(bound);
    if (const ShaderPropertySheet* sheet = renderer.GetCustomProperties())
    {
        const int type = kind == kFloatProperty ? ShaderPropertySheet::kPropFloat : ShaderPropertySheet::kPropVector;
        const int index = sheet->FindPropertyIndex(name, type);
        if (index >= 0)
            return kind == kFloatProperty ? sheet->GetFloatValueInsRGBSpace(index)
                                          : sheet->GetVectorValueInsRGBSpace(index)[ComponentOf(word)];
    }
    for (int slot = 0; slot < renderer.GetMaterialCount(); ++slot)
    {
        Velto::Material* material = renderer.GetMaterial(slot);
        if (material == nullptr || !material->HasProperty(name))
            continue;
        return kind == kFloatProperty ? material->GetFloat(name) : material->GetColor(name).GetPtr()[ComponentOf(word)];
    }
    return 0.0f;
}

void InitializeRendererAnimationBindingInterface()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_RendererBinding != nullptr)
        return;
    s_RendererBinding = VELTO_NEW(RendererAnimationBinding, kMemRenderer)();
    s_MaterialBinding = VELTO_NEW(RendererMaterialAnimationBinding, kMemRenderer)();
    animation->RegisterIAnimationBinding(kClassIDRenderer, kMaterialReferenceBinding, s_RendererBinding);
    animation->RegisterIAnimationBinding(kClassIDRenderer, kMaterialPropertyBinding, s_MaterialBinding);
}

void CleanupRendererAnimationBindingInterface()
{
    VELTO_DELETE(s_RendererBinding, kMemRenderer);
    VELTO_DELETE(s_MaterialBinding, kMemRenderer);
}
