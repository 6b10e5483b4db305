#include "Tools/GameData/Description/ScriptRequirements.h"

#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/Object.h"
#include "Runtime/Objects/SceneGraph/ComponentRequirement.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include <cstring>
#include <strings.h>

namespace
{
const char* const kEngineNamespace = "VeltoEngine";

class RequirementCollector
{
public:
    RequirementCollector(Velto::GameObject& gameObject, const std::vector<DescribedComponentRequest>& existing,
        const ScriptClassLookup& findClass, std::vector<DescribedComponentRequest>& added)
        : m_GameObject(gameObject)
        , m_Seen(existing)
        , m_FindClass(findClass)
        , m_Added(added)
    {
    }

    bool CollectScript(const std::string& scriptClass, std::string& error)
    {
        const ScriptClassInfo* info = m_FindClass(scriptClass);
        if (info == nullptr)
            return true;
        for (const std::string& type : info->requiredComponents)
        {
            const int nativeID = EngineComponentClass(type);
            if (nativeID >= 0)
            {
                if (!HasNative(nativeID) && !CollectNative(nativeID, error))
                    return false;
            }
            else if (m_FindClass(type) != nullptr && !HasScript(type))
            {
                m_Seen.push_back(DescribedComponentRequest { kClassIDMonoBehaviour, type });
                if (!CollectScript(type, error))
                    return false;
                m_Added.push_back(DescribedComponentRequest { kClassIDMonoBehaviour, type });
            }
        }
        return true;
    }

private:
    // The engine's component class a type of its namespace names; -1 for any other type.
    static int EngineComponentClass(const std::string& type)
    {
        const size_t dot = type.rfind('.');
        if (dot == std::string::npos || strncasecmp(type.c_str(), kEngineNamespace, dot) != 0
            || dot != strlen(kEngineNamespace))
            return -1;
        const int classID = Object::StringToClassID(type.substr(dot + 1).c_str());
        return classID >= 0 && Object::IsDerivedFromClassID(classID, kClassIDComponent) ? classID : -1;
    }

    bool HasNative(int classID) const
    {
        // Every game object of a description has its Transform, which the builder places itself.
        if (Object::IsDerivedFromClassID(kClassIDTransform, classID)
            || Object::IsDerivedFromClassID(classID, kClassIDTransform))
            return true;
        for (const DescribedComponentRequest& request : m_Seen)
            if (Object::IsDerivedFromClassID(request.classID, classID))
                return true;
        return false;
    }

    bool HasScript(const std::string& type) const
    {
        for (const DescribedComponentRequest& request : m_Seen)
        {
            if (request.scriptClass == type)
                return true;
            const ScriptClassInfo* info = request.scriptClass.empty() ? nullptr : m_FindClass(request.scriptClass);
            if (info != nullptr)
                for (const std::string& base : info->baseClasses)
                    if (base == type)
                        return true;
        }
        return false;
    }

    bool CollectNative(int classID, std::string& error)
    {
        VeltoStr reason;
        if (!Velto::CheckForAbstractClass(m_GameObject, classID, &reason))
        {
            error = reason.c_str();
            return false;
        }
        m_Seen.push_back(DescribedComponentRequest { classID, std::string() });
        // Copied: the recursion reads the table again.
        const ComponentClassSet required = FindRequiredComponentsForComponent(classID);
        for (int requiredID : required)
            if (!HasNative(requiredID) && !CollectNative(requiredID, error))
                return false;
        m_Added.push_back(DescribedComponentRequest { classID, std::string() });
        return true;
    }

    Velto::GameObject& m_GameObject;
    // The game object's components and every request so far.
    std::vector<DescribedComponentRequest> m_Seen;
    const ScriptClassLookup& m_FindClass;
    std::vector<DescribedComponentRequest>& m_Added;
};
} // namespace

bool CollectScriptRequirements(Velto::GameObject& gameObject, const std::string& scriptClass,
    const std::vector<DescribedComponentRequest>& existing, const ScriptClassLookup& findClass,
    std::vector<DescribedComponentRequest>& added, std::string& error)
{
    std::vector<DescribedComponentRequest> seen = existing;
    seen.push_back(DescribedComponentRequest { kClassIDMonoBehaviour, scriptClass });
    RequirementCollector collector(gameObject, seen, findClass, added);
    return collector.CollectScript(scriptClass, error);
}
