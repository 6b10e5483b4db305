#include "Modules/Animation/Animator/AnimatorSkeletonQuery.h"

#include "Modules/Animation/Avatar/Avatar.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"

namespace
{
AnimatorSkeletonQuery s_Query = nullptr;
}

void SetAnimatorSkeletonQuery(AnimatorSkeletonQuery query)
{
    s_Query = query;
}

bool AvatarPathHashesToIndices(const Avatar* avatar, bool hasTransformHierarchy, const unsigned* pathHashes,
    unsigned count, unsigned short* indices)
{
    if (hasTransformHierarchy)
        return false;
    const kelvora::animation::AvatarConstant* constant = avatar != nullptr ? avatar->GetAsset() : nullptr;
    if (constant == nullptr || constant->m_AvatarSkeleton.IsNull())
        return false;
    const kelvora::skeleton::Skeleton* skeleton = constant->m_AvatarSkeleton.Get();
    for (unsigned i = 0; i < count; ++i)
    {
        const int node = kelvora::skeleton::SkeletonFindNode(skeleton, pathHashes[i]);
        indices[i] = static_cast<unsigned short>(node);
        if (node == -1)
        {
            DebugStringToFile(
                Format("The input bones do not match the skeleton of the Avatar(%s).\nPlease check if the "
                       "Avatar is generated in optimized mode, or if the Avatar is valid for the attached "
                       "SkinnedMeshRenderer.",
                    avatar->GetName()),
                0, __FILE__, __LINE__, kLogModeError, avatar->GetInstanceID());
            return false;
        }
    }
    return true;
}

bool AnimatorPathHashesToIndices(
    Velto::Component& animator, const unsigned* pathHashes, unsigned count, unsigned short* indices)
{
    Avatar* avatar = nullptr;
    bool hasTransformHierarchy = true;
    if (s_Query != nullptr)
        s_Query(animator, avatar, hasTransformHierarchy);
    return AvatarPathHashesToIndices(avatar, hasTransformHierarchy, pathHashes, count, indices);
}
