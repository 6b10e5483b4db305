#include "Runtime/Objects/SceneGraph/ComponentRequirement.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Misc/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"

#include <map>

namespace
{
// ---- the rules, as data ----

// One rule: every class of `classes` (ended by -1) requires, or conflicts with, every class of
// `others` (ended by -1).
struct ComponentRule
{
    int classes[16];
    int others[8];
};

const ComponentRule kRequirements[] = {
    { { kClassIDRenderer, kClassIDMeshFilter, kClassIDParticleAnimator, kClassIDEllipsoidParticleEmitter,
          kClassIDWorldParticleCollider, kClassIDParticleSystem, kClassIDParticleSystemRenderer, kClassIDCamera,
          kClassIDLight, kClassIDSpriteRenderer, kClassIDRigidbody, kClassIDRigidbody2D, kClassIDCollider2D,
          kClassIDJoint2D, -1 },
        { kClassIDTransform, -1 } },
    { { kClassIDJoint2D, kClassIDConstantForce2D, -1 }, { kClassIDRigidbody2D, -1 } },
    { { kClassIDGUIElement, kClassIDAudioSource, kClassIDAudioListener, kClassIDAudioReverbZone, kClassIDTextMesh,
          kClassIDCollider, kClassIDHalo, kClassIDCloth, -1 },
        { kClassIDTransform, -1 } },
    { { kClassIDAudioLowPassFilter, kClassIDAudioEchoFilter, kClassIDAudioDistortionFilter, kClassIDAudioReverbFilter,
          kClassIDAudioHighPassFilter, kClassIDAudioChorusFilter, -1 },
        { kClassIDAudioBehaviour, -1 } },
    { { kClassIDTextMesh, -1 }, { kClassIDMeshRenderer, -1 } },
    { { kClassIDJoint, kClassIDConstantForce, -1 }, { kClassIDRigidbody, -1 } },
    { { kClassIDFlareLayer, kClassIDGUILayer, -1 }, { kClassIDCamera, -1 } },
    { { kClassIDCanvas, -1 }, { kClassIDRectTransform, -1 } },
    { { kClassIDCloth, -1 }, { kClassIDSkinnedMeshRenderer, -1 } },
};

const ComponentRule kConflicts[] = {
    { { kClassIDMeshFilter, -1 }, { kClassIDTextMesh, kClassIDSpriteRenderer, -1 } },
    { { kClassIDTextMesh, -1 }, { kClassIDMeshFilter, -1 } },
    { { kClassIDMeshRenderer, -1 }, { kClassIDSpriteRenderer, -1 } },
    { { kClassIDSpriteRenderer, -1 }, { kClassIDMeshFilter, kClassIDMeshRenderer, -1 } },
    { { kClassIDRigidbody, kClassIDCollider, kClassIDJoint, kClassIDConstantForce, -1 },
        { kClassIDRigidbody2D, kClassIDCollider2D, kClassIDJoint2D, -1 } },
    { { kClassIDRigidbody2D, kClassIDCollider2D, kClassIDJoint2D, -1 },
        { kClassIDRigidbody, kClassIDCollider, kClassIDJoint, kClassIDConstantForce, -1 } },
    { { kClassIDPhysicsUpdateBehaviour2D, -1 }, { kClassIDRigidbody, kClassIDCollider, kClassIDJoint, -1 } },
    { { kClassIDEffector2D, -1 }, { kClassIDRigidbody, kClassIDCollider, kClassIDEffector2D, -1 } },
};

const int kAllowMultipleInclusion[] = { kClassIDSpringJoint2D, kClassIDDistanceJoint2D, kClassIDFixedJoint2D,
    kClassIDFrictionJoint2D, kClassIDHingeJoint2D, kClassIDRelativeJoint2D, kClassIDTargetJoint2D,
    kClassIDSliderJoint2D, kClassIDWheelJoint2D, kClassIDConstantForce2D, kClassIDHingeJoint, kClassIDFixedJoint,
    kClassIDCharacterJoint, kClassIDConfigurableJoint, kClassIDSpringJoint, kClassIDAudioSource, kClassIDOffMeshLink,
    kClassIDSkybox, kClassIDMonoBehaviour, kClassIDNetworkView, kClassIDBoxCollider, kClassIDSphereCollider,
    kClassIDCapsuleCollider, kClassIDMeshCollider, kClassIDCircleCollider2D, kClassIDBoxCollider2D,
    kClassIDEdgeCollider2D, kClassIDPolygonCollider2D };

// ---- the tables ----

typedef std::map<int, ComponentClassSet, std::less<int>,
    stl_allocator<std::pair<const int, ComponentClassSet>, kMemResource>>
    ComponentClassMap;

struct ComponentRequirementTables
{
    ComponentClassMap required;
    ComponentClassMap conflicting;
    ComponentClassSet multipleInclusion;
    ComponentClassSet replacement;
};

ComponentRequirementTables* s_Tables = nullptr;
bool s_Registered = false;

RegisterRuntimeInitializeAndCleanup s_ComponentRequirementCallbacks(
    &ComponentRequirements::StaticInitialize, &ComponentRequirements::StaticDestroy);

ComponentRequirementTables& Tables()
{
    if (s_Tables == nullptr)
        ComponentRequirements::StaticInitialize();
    return *s_Tables;
}

// A rule names a class and applies to every class derived from it, so that a subclass inherits it.
void InsertForClassAndDerived(ComponentClassMap& map, int classID, int other)
{
    if (classID == -1 || other == -1)
        return;
    map[classID].insert_one(other);
    dynamic_array<ClassIDType> derived(kMemTempAlloc);
    Object::FindAllDerivedClasses(classID, derived, false);
    for (ClassIDType derivedID : derived)
        map[derivedID].insert_one(other);
}

void RegisterRules(ComponentClassMap& map, const ComponentRule* rules, size_t count)
{
    for (size_t rule = 0; rule < count; ++rule)
        for (const int* classID = rules[rule].classes; *classID != -1; ++classID)
            for (const int* other = rules[rule].others; *other != -1; ++other)
                InsertForClassAndDerived(map, *classID, *other);
}

const ComponentClassSet& FindOrCreate(ComponentClassMap& map, int classID)
{
    return map[classID];
}
} // namespace

void ComponentRequirements::StaticInitialize(void*)
{
    if (s_Tables == nullptr)
        s_Tables = VELTO_NEW(ComponentRequirementTables, kMemResource)();
}

void ComponentRequirements::StaticDestroy(void*)
{
    if (s_Tables != nullptr)
        VELTO_DELETE(s_Tables, kMemResource);
    s_Tables = nullptr;
    s_Registered = false;
}

void InitComponentRequirements()
{
    if (s_Registered)
        return;
    s_Registered = true;
    ComponentRequirementTables& tables = Tables();
    tables.required.clear();
    tables.conflicting.clear();
    tables.multipleInclusion.clear();
    RegisterRules(tables.required, kRequirements, sizeof(kRequirements) / sizeof(kRequirements[0]));
    RegisterRules(tables.conflicting, kConflicts, sizeof(kConflicts) / sizeof(kConflicts[0]));
    for (int classID : kAllowMultipleInclusion)
        tables.multipleInclusion.insert_one(classID);
}

const ComponentClassSet& FindRequiredComponentsForComponent(int classID)
{
    InitComponentRequirements();
    return FindOrCreate(Tables().required, classID);
}

const ComponentClassSet& FindConflictingComponents(int classID)
{
    InitComponentRequirements();
    return FindOrCreate(Tables().conflicting, classID);
}

bool DoesComponentAllowMultipleInclusion(int classID)
{
    InitComponentRequirements();
    return Tables().multipleInclusion.count(classID) != 0;
}

void FindAllRequiredComponentsRecursive(int classID, ComponentClassSet& result)
{
    if (!result.insert_one(classID).second)
        return;
    // The table entries are nodes of a map: they stay put while the recursion creates others.
    const ComponentClassSet& required = FindRequiredComponentsForComponent(classID);
    for (int requiredID : required)
        FindAllRequiredComponentsRecursive(requiredID, result);
}

bool CanAddComponent(const Velto::GameObject& gameObject, int classID)
{
    if (gameObject.CountDerivedComponents(classID) > 0 && !DoesComponentAllowMultipleInclusion(classID))
        return false;
    return gameObject.FindConflictingComponentPtr(classID) == nullptr;
}

void AddAllowsMultipleInclusionIMPL(int classID)
{
    InitComponentRequirements();
    Tables().multipleInclusion.insert_one(classID);
}

void AddAllowComponentReplacementIMPL(int classID)
{
    InitComponentRequirements();
    Tables().replacement.insert_one(classID);
}

int GetAllowComponentReplacementClass(int classID)
{
    InitComponentRequirements();
    const ComponentClassSet& replacement = Tables().replacement;
    // The registry answers 0 for the base of Object and of unknown ids, so the walk ends there.
    for (int current = classID;; current = Object::GetSuperClassID(current))
    {
        if (replacement.count(current) != 0)
            return current;
        if (current <= kClassIDObject || Object::ClassIDToRTTI(current) == nullptr)
            return -1;
    }
}
