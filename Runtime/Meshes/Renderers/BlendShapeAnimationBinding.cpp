#include "Runtime/Meshes/Renderers/BlendShapeAnimationBinding.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Interfaces/IAnimation.h"
#include "Runtime/Meshes/Mesh/BlendShapes.h"
#include "Runtime/Meshes/Mesh/Mesh.h"
#include "Runtime/Meshes/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

using VeltoEngine::Animation::BoundCurve;
using VeltoEngine::Animation::GenericBinding;

namespace
{
const int kBlendShapeBindingType = 20;
const int kBlendShapeFloatValueType = 100002;
const char kBlendShapeCurvePrefix[] = "blendShape.";
const char kBlendShapeWeightsPathPrefix[] = "m_BlendShapeWeights.Array.data[";

BlendshapePropertyBinding* s_BlendShapeBinding = nullptr;

// A curve of class 137 may meet an object of another class when a stored clip lies about its
// target: such objects have no channels.
SkinnedMeshRenderer* BlendShapeRendererOf(Object* object)
{
    return object != nullptr && object->IsDerivedFrom(kClassIDSkinnedMeshRenderer)
        ? static_cast<SkinnedMeshRenderer*>(object)
        : nullptr;
}

unsigned BoundChannelOf(const BoundCurve& bound)
{
    return static_cast<unsigned>(reinterpret_cast<uintptr_t>(bound.targetPtr));
}
} // namespace

int BlendshapePropertyBinding::GenerateBinding(
    const VeltoStr& attribute, bool isPPtrCurve, GenericBinding& binding) const
{
    const char* path = attribute.c_str();
    if (isPPtrCurve || strncmp(path, kBlendShapeCurvePrefix, sizeof(kBlendShapeCurvePrefix) - 1) != 0)
        return 0;
    // The same hash the mesh keeps for each channel's name.
    const char* name = path + sizeof(kBlendShapeCurvePrefix) - 1;
    binding.attribute = CRCDone(CRCFeed(CRCBegin(), name, strlen(name)));
    return 1;
}

int BlendshapePropertyBinding::BindValue(Object& target, const GenericBinding& binding, BoundCurve& bound) const
{
    SkinnedMeshRenderer* renderer = BlendShapeRendererOf(&target);
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    const int channel = mesh != nullptr ? GetChannelIndex(mesh->GetBlendShapeData(), binding.attribute) : -1;
    if (channel < 0)
        return -1;
    bound.targetPtr = reinterpret_cast<void*>(static_cast<uintptr_t>(channel));
    return kBlendShapeFloatValueType;
}

void BlendshapePropertyBinding::SetFloatValue(const BoundCurve& bound, float value) const
{
    if (SkinnedMeshRenderer* renderer = BlendShapeRendererOf(bound.targetObject))
        renderer->SetBlendShapeWeight(BoundChannelOf(bound), value);
}

float BlendshapePropertyBinding::GetFloatValue(const BoundCurve& bound) const
{
    const SkinnedMeshRenderer* renderer = BlendShapeRendererOf(bound.targetObject);
    return renderer != nullptr ? renderer->GetBlendShapeWeight(BoundChannelOf(bound)) : 0.0f;
}

VeltoStr BlendshapePropertyBinding::SerializedPropertyPathToCurveAttribute(Object& target, const char* path) const
{
    if (strncmp(path, kBlendShapeWeightsPathPrefix, sizeof(kBlendShapeWeightsPathPrefix) - 1) != 0)
        return VeltoStr();
    SkinnedMeshRenderer* renderer = BlendShapeRendererOf(&target);
    const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
    if (mesh == nullptr)
        return VeltoStr();
    const long index = strtol(path + sizeof(kBlendShapeWeightsPathPrefix) - 1, nullptr, 10);
    const BlendShapeData& shapes = mesh->GetBlendShapeData();
    if (index < 0 || static_cast<size_t>(index) >= shapes.channels.size())
        return VeltoStr();
    return VeltoStr(kBlendShapeCurvePrefix) + GetChannelName(shapes, static_cast<int>(index));
}

VeltoStr BlendshapePropertyBinding::CurveAttributeToSerializedPath(const BoundCurve& bound) const
{
    char path[64];
    snprintf(path, sizeof(path), "%s%u]", kBlendShapeWeightsPathPrefix, BoundChannelOf(bound));
    return VeltoStr(path);
}

void InitializeBlendShapeAnimationBindingInterface()
{
    IAnimation* animation = GetIAnimation();
    if (animation == nullptr || s_BlendShapeBinding != nullptr)
        return;
    s_BlendShapeBinding = VELTO_NEW(BlendshapePropertyBinding, kMemRenderer)();
    animation->RegisterIAnimationBinding(kClassIDSkinnedMeshRenderer, kBlendShapeBindingType, s_BlendShapeBinding);
}

void CleanupBlendShapeAnimationBindingInterface()
{
    if (s_BlendShapeBinding == nullptr)
        return;
    if (IAnimation* animation = GetIAnimation())
        animation->UnregisterIAnimationBinding(s_BlendShapeBinding);
    VELTO_DELETE(s_BlendShapeBinding, kMemRenderer);
}
