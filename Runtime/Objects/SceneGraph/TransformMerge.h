#pragma once

struct Vector3f;

namespace Velto
{
class Transform;

// Moves the source's place in the hierarchy (its parent link and its children) to the destination,
// and with copyLocalValues its local position, rotation and scale. Used when several transforms of
// one game object are reduced to one; the source is destroyed afterwards by the caller.
void MergeTransformComponents(Transform& source, Transform& destination, bool copyLocalValues);

// A RectTransform destination also keeps its anchored position in step with the copied local
// position. The RectTransform class installs this; until then nothing extra happens.
typedef void (*RectTransformMergeFunction)(Transform& destination, const Vector3f& sourceLocalPosition);
void SetRectTransformMergeFunction(RectTransformMergeFunction function);
} // namespace Velto
