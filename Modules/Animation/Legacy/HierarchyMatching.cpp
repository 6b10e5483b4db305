#include "Modules/Animation/Legacy/HierarchyMatching.h"

#include "Modules/Animation/Humanoid/Skeleton.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cstring>

uint32_t AppendPathToHash(uint32_t crc, const char* name)
{
    if (crc != kelvora::crc32::kFreshState)
        crc = CRCFeed(crc, "/", 1);
    return CRCFeed(crc, name, std::strlen(name));
}

Velto::Transform* FindChildWithID(
    Velto::Transform& parent, uint32_t parentCrc, uint32_t id, uint32_t& outCrc, int startIndex)
{
    const int count = parent.GetChildrenCount();
    for (int i = 0; i < count; ++i)
    {
        Velto::Transform& child = parent.GetChild((startIndex + i) % count);
        const uint32_t crc = AppendPathToHash(parentCrc, child.GetName());
        if (id == ~crc)
        {
            outCrc = crc;
            return &child;
        }
    }
    return nullptr;
}

int HiearchyMatches(
    Velto::Transform& transform, const kelvora::skeleton::Skeleton& skeleton, int parentIndex, uint32_t crc)
{
    int count = 0;
    int found = 0;
    for (uint32_t j = parentIndex < 0 ? 0u : uint32_t(parentIndex); j < skeleton.m_Count; ++j)
    {
        if (skeleton.m_Node[j].m_ParentId != parentIndex)
            continue;
        uint32_t childCrc = kelvora::crc32::kFreshState;
        if (Velto::Transform* child = FindChildWithID(transform, crc, skeleton.m_ID[j], childCrc, found))
        {
            count += HiearchyMatches(*child, skeleton, int(j), childCrc) + 1;
            ++found;
        }
    }
    return count;
}

int HiearchyMatchesOpt(
    Velto::Transform& transform, const kelvora::skeleton::Skeleton& skeleton, const uint32_t* nameHashes)
{
    if (nameHashes == nullptr)
        return 0;
    int count = 0;
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
    {
        const uint32_t hash = kelvora::ProcessString(transform.GetChild(c).GetName());
        for (uint32_t i = 0; i < skeleton.m_Count; ++i)
            count += nameHashes[i] == hash ? 1 : 0;
    }
    return count;
}

void BuildTransformList(Velto::Transform& transform, dynamic_array<Velto::Transform*>& list)
{
    list.push_back(&transform);
    for (int c = 0; c < transform.GetChildrenCount(); ++c)
        BuildTransformList(transform.GetChild(c), list);
}

Velto::Transform* FindAvatarRoot(
    const kelvora::skeleton::Skeleton& skeleton, const uint32_t* nameHashes, Velto::Transform& root, bool useHierarchy)
{
    dynamic_array<Velto::Transform*> list(kMemTempAlloc);
    list.reserve(size_t(skeleton.m_Count) * 2);
    BuildTransformList(root, list);
    Velto::Transform* best = nullptr;
    int bestScore = 0;
    for (size_t i = 0; i < list.size(); ++i)
    {
        const int score = useHierarchy ? HiearchyMatches(*list[i], skeleton, 0, kelvora::crc32::kFreshState)
                                       : HiearchyMatchesOpt(*list[i], skeleton, nameHashes);
        if (score > bestScore)
        {
            bestScore = score;
            best = list[i];
        }
        if (size_t(bestScore) >= list.size() - i - 1)
            break;
    }
    return best;
}
