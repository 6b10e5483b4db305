#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"

#include <cstdint>

namespace kelvora
{
namespace skeleton
{
struct Skeleton;
}
} // namespace kelvora
namespace Velto
{
class Transform;
}

// Finding, below a transform, the transform that best matches an avatar skeleton, by comparing the
// CRC-32 of transform paths (or of names alone) with the skeleton's hashes. Running values are the
// checksum register before its final complement; kelvora::crc32::kFreshState is the initial one.

// The running value once "/" (unless crc is fresh) and the name are fed.
uint32_t AppendPathToHash(uint32_t crc, const char* name);
// The first child, trying them from startIndex round to startIndex - 1, whose path continuing
// parentCrc hashes to id; its running value goes to outCrc.
Velto::Transform* FindChildWithID(
    Velto::Transform& parent, uint32_t parentCrc, uint32_t id, uint32_t& outCrc, int startIndex);
// The number of skeleton nodes below parentIndex that have a transform at their path below transform.
int HiearchyMatches(
    Velto::Transform& transform, const kelvora::skeleton::Skeleton& skeleton, int parentIndex, uint32_t crc);
// The number of (direct child, node) pairs whose child name hashes to the node's name hash.
int HiearchyMatchesOpt(
    Velto::Transform& transform, const kelvora::skeleton::Skeleton& skeleton, const uint32_t* nameHashes);
// transform, then the lists of its children in order.
void BuildTransformList(Velto::Transform& transform, dynamic_array<Velto::Transform*>& list);
// The best scoring transform at or below root, or null when none scores.
Velto::Transform* FindAvatarRoot(
    const kelvora::skeleton::Skeleton& skeleton, const uint32_t* nameHashes, Velto::Transform& root, bool useHierarchy);
