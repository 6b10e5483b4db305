#include "Modules/Networking/ObservedTransformState.h"

#include "Modules/Networking/BitstreamPacker.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

namespace
{
const float kPositionTolerance = 1e-5f;
const float kRotationTolerance = 1e-4f;
const float kScaleTolerance = 1e-5f;

void SerializeTransformState(
    Velto::Transform& transform, BitstreamPacker& packer, Vector3f& position, Quaternionf& rotation, Vector3f& scale)
{
    position = transform.GetLocalPosition();
    rotation = transform.GetLocalRotation();
    scale = transform.GetLocalScale();
    packer.Serialize(position, kPositionTolerance);
    packer.Serialize(rotation, kRotationTolerance);
    packer.Serialize(scale, kScaleTolerance);
}
} // namespace

bool PackTransform(Velto::Transform& transform, BitstreamPacker& packer)
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    SerializeTransformState(transform, packer, position, rotation, scale);
    return packer.HasChanged();
}

bool UnpackTransform(Velto::Transform& transform, BitstreamPacker& packer)
{
    Vector3f position;
    Quaternionf rotation;
    Vector3f scale;
    SerializeTransformState(transform, packer, position, rotation, scale);
    if (packer.IsValid())
        transform.SetLocalTRS(position, rotation, scale);
    return packer.HasChanged();
}
