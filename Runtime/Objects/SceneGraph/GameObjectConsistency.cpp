// Keeping exactly one transform at index 0, and the repairs a game object and its components get
// after loading.
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/ObjectDestruction.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"
#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/SceneGraph/TransformMerge.h"

namespace Velto
{
namespace
{
// Set on a component that another game object claims, so that nothing saves or shows it.
const int kHideFlagsOrphanedComponent = 61;
// A component class no build of this player registers; such entries go without a word.
const int kClassIDSilentlyDiscarded = 17;

bool IsTransformClass(int classID)
{
    return classID == kClassIDTransform || classID == kClassIDRectTransform;
}
} // namespace

bool GameObject::EnsureUniqueTransform(bool transformWins, bool allowOnPersistent)
{
    int survivorIndex = -1;
    int found = 0;
    bool mergedDifferentClasses = false;
    for (size_t i = 0; i < m_Component.size();)
    {
        if (!IsTransformClass(m_Component[i].first) || m_Component[i].second.GetPointer() == nullptr)
        {
            ++i;
            continue;
        }
        Transform* newcomer = static_cast<Transform*>(m_Component[i].second.GetPointer());
        ++found;
        if (survivorIndex < 0)
        {
            survivorIndex = static_cast<int>(i);
            ++i;
            continue;
        }
        if (!allowOnPersistent && IsPersistent())
            return false;

        Transform* survivor = static_cast<Transform*>(m_Component[survivorIndex].second.GetPointer());
        if (mergedDifferentClasses || newcomer->GetClassID() == survivor->GetClassID())
        {
            MergeTransformComponents(*newcomer, *survivor, false);
            RemoveComponentAtIndex(static_cast<int>(i));
            DestroySingleObject(newcomer);
            continue;
        }
        mergedDifferentClasses = true;
        if (survivor->GetClassID() == kClassIDRectTransform && !transformWins)
        {
            MergeTransformComponents(*newcomer, *survivor, true);
            RemoveComponentAtIndex(static_cast<int>(i));
            DestroySingleObject(newcomer);
            continue;
        }
        // The newcomer wins: the old survivor's entry goes, which moves the newcomer down by one.
        MergeTransformComponents(*survivor, *newcomer, true);
        RemoveComponentAtIndex(survivorIndex);
        DestroySingleObject(survivor);
        survivorIndex = static_cast<int>(i) - 1;
    }

    if (survivorIndex < 0)
    {
        DebugStringToFile("Transform component could not be found on game object. Adding one!", 0, __FILE__, __LINE__,
            kLogModeError, GetInstanceID());
        if (AddComponentUnchecked(*this, kClassIDTransform, nullptr, nullptr) == nullptr)
            return found <= 1;
        // Adding ran this repair already and moved the new transform to the front.
        return true;
    }
    if (survivorIndex > 0)
    {
        const ComponentPair survivor = m_Component[survivorIndex];
        m_Component.erase(m_Component.begin() + survivorIndex);
        m_Component.insert(m_Component.begin(), survivor);
    }
    return found <= 1;
}

void GameObject::CheckConsistency()
{
    Object::CheckConsistency();
    const int instanceID = GetInstanceID();

    for (size_t i = 0; i < m_Component.size(); ++i)
    {
        Component* component = m_Component[i].second.GetPointer();
        if (component == nullptr)
            continue;
        for (size_t j = i + 1; j < m_Component.size();)
        {
            if (m_Component[j].second.GetPointer() != component)
            {
                ++j;
                continue;
            }
            DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, instanceID,
                "Object %s (named '%s') has multiple entries of the same %s component. Removing it!", GetClassName(),
                GetName(), Object::ClassIDToString(m_Component[j].first));
            m_Component.erase(m_Component.begin() + j);
        }
    }

    for (size_t i = 0; i < m_Component.size();)
    {
        const ComponentPair& entry = m_Component[i];
        const int componentID = entry.second.GetInstanceID();
        if (entry.second.GetPointer() != nullptr && IsObjectAvailable(componentID))
        {
            ++i;
            continue;
        }
        if (entry.first == kClassIDSilentlyDiscarded)
        {
            if (componentID != 0)
                DestroyWithoutLoadingButDontDestroyFromFile(componentID);
        }
        else
            DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, instanceID,
                "Component %s could not be loaded when loading game object. Cleaning up!",
                Object::ClassIDToString(entry.first));
        m_Component.erase(m_Component.begin() + i);
    }

    for (ComponentPair& entry : m_Component)
        entry.first = entry.second->GetClassID();

    for (size_t i = 0; i < m_Component.size();)
    {
        Component* component = m_Component[i].second.GetPointer();
        if (component == nullptr)
        {
            DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, instanceID,
                "Failed to load component (%s)! Removing it!", Object::ClassIDToString(m_Component[i].first));
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        GameObject* owner = component->GetGameObjectPtr();
        if (owner == nullptr)
        {
            component->SetGameObjectInternal(this);
            DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, instanceID,
                "Component (%s) has a broken GameObject reference. Fixing!", component->GetClassName());
        }
        else if (owner != this)
        {
            DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, instanceID,
                "Failed to load component (%s)! Removing it!", component->GetClassName());
            component->SetHideFlags(kHideFlagsOrphanedComponent);
            m_Component.erase(m_Component.begin() + i);
            continue;
        }
        ++i;
    }

    if (!EnsureUniqueTransform(false, false))
    {
        DebugStringToFile(IsPersistent()
                ? "Prefab has multiple Transform components! Removing them automatically would not be safe."
                : "GameObject has multiple Transform components! Merged into single one.",
            0, __FILE__, __LINE__, kLogModeError, instanceID);
    }
}
} // namespace Velto
