#include "Runtime/Objects/SceneGraph/TransformPath.h"

#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

#include <cstring>

namespace Velto
{
namespace
{
// Guards the mutual recursion of the relative search against absurdly deep paths.
int s_PathSearchDepth = 0;
const int kMaxPathSearchDepth = 2000;

struct PathSearchDepthScope
{
    PathSearchDepthScope() { ++s_PathSearchDepth; }
    ~PathSearchDepthScope() { --s_PathSearchDepth; }
};

const char* NameOf(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObjectPtr();
    return gameObject != nullptr ? gameObject->GetName() : "";
}

// The first component of path (up to "/" or the end) equals name exactly.
bool FirstComponentEquals(const char* path, size_t componentLength, const char* name)
{
    return std::strlen(name) == componentLength && std::strncmp(path, name, componentLength) == 0;
}

template<class StringType>
void AppendPath(StringType& path, const char* name)
{
    if (!path.empty())
        path += "/";
    path += name;
}

void PrependNames(const Transform& transform, const Transform* relativeTo, VeltoStr& path)
{
    const Transform* father = transform.GetParent();
    if (father != nullptr && father != relativeTo)
        PrependNames(*father, relativeTo, path);
    AppendPath(path, NameOf(transform));
}
} // namespace

Transform* FindTransformWithName(Transform* root, const char* name)
{
    if (root == nullptr)
        return nullptr;
    if (std::strcmp(NameOf(*root), name) == 0)
        return root;
    for (int i = 0; i < root->GetChildrenCount(); ++i)
        if (Transform* found = FindTransformWithName(&root->GetChild(i), name))
            return found;
    return nullptr;
}

VeltoStr CalculateTransformPath(const Transform& transform, const Transform* relativeTo)
{
    VeltoStr path;
    if (&transform == relativeTo)
        return path;
    PrependNames(transform, relativeTo, path);
    return path;
}

void AppendTransformPath(std::string& path, const char* name)
{
    AppendPath(path, name);
}

void AppendTransformPath(VeltoStr& path, const char* name)
{
    AppendPath(path, name);
}

Transform* FindRelativeTransformWithPath(Transform& from, const char* path, bool activeOnly)
{
    PathSearchDepthScope depth;
    if (s_PathSearchDepth > kMaxPathSearchDepth)
        return nullptr;
    if (path[0] == '\0')
        return &from;
    if (path[0] == '/')
        return FindActiveTransformWithPath(path);
    if (path[0] == '.' && path[1] == '.' && (path[2] == '/' || path[2] == '\0'))
    {
        Transform* father = from.GetParent();
        if (father == nullptr)
            return nullptr;
        return path[2] == '\0' ? father : FindRelativeTransformWithPath(*father, path + 3, false);
    }

    const char* separator = std::strchr(path, '/');
    const size_t length = separator != nullptr ? static_cast<size_t>(separator - path) : std::strlen(path);
    for (int i = 0; i < from.GetChildrenCount(); ++i)
    {
        Transform& child = from.GetChild(i);
        const GameObject* gameObject = child.GetGameObjectPtr();
        if (activeOnly && (gameObject == nullptr || !gameObject->IsActive()))
            continue;
        if (!FirstComponentEquals(path, length, NameOf(child)))
            continue;
        if (separator == nullptr)
            return &child;
        if (Transform* found = FindRelativeTransformWithPath(child, separator + 1, false))
            return found;
    }
    return nullptr;
}

namespace
{
Transform* FindInActiveList(List<ListNode<GameObject>>& list, const char* path, bool absolute)
{
    const char* separator = std::strchr(path, '/');
    const size_t length = separator != nullptr ? static_cast<size_t>(separator - path) : std::strlen(path);
    for (ListNode<GameObject>& node : list)
    {
        GameObject& gameObject = *node;
        if (!FirstComponentEquals(path, length, gameObject.GetName()))
            continue;
        Transform* transform = gameObject.QueryComponentTransform();
        if (transform == nullptr || (absolute && transform->GetParent() != nullptr))
            continue;
        if (separator == nullptr)
            return transform;
        if (Transform* found = FindRelativeTransformWithPath(*transform, separator + 1, true))
            return found;
    }
    return nullptr;
}
} // namespace

Transform* FindActiveTransformWithPath(const char* path)
{
    const bool absolute = path[0] == '/';
    if (absolute)
        ++path;
    if (path[0] == '\0')
        return nullptr;
    GameObjectManager& manager = GetGameObjectManager();
    if (Transform* found = FindInActiveList(manager.m_TaggedNodes, path, absolute))
        return found;
    return FindInActiveList(manager.m_ActiveNodes, path, absolute);
}
} // namespace Velto
