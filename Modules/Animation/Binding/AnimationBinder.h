#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Interfaces/IAnimationBinding.h"

#include <sparsehash/dense_hash_map>

#include <cstdint>
#include <map>
#include <vector>

class Object;
class MonoScript;
class TypeTree;
class TypeTreeIterator;
namespace Velto
{
class GameObject;
class Transform;
} // namespace Velto

// The key of one legacy curve: transform path, class, attribute and script. It points at text the
// clip owns and owns nothing.
struct CurveID
{
    const char* path = "";
    int classID = 0;
    const char* attribute = "";
    MonoScript* script = nullptr;
    uint32_t hash = 0;

    CurveID() { }
    CurveID(const char* inPath, int inClassID, const char* inAttribute, MonoScript* inScript, uint32_t inHash)
        : path(inPath)
        , classID(inClassID)
        , attribute(inAttribute)
        , script(inScript)
        , hash(inHash)
    {
    }
    // Text hashes of path and attribute combined; 0 and 1 belong to the lookup's own keys.
    void CalculateHash();
    bool operator==(const CurveID& other) const;
};

struct hash_curve
{
    size_t operator()(const CurveID& id) const { return id.hash; }
};

typedef google::dense_hash_map<CurveID, int, hash_curve, std::equal_to<CurveID>,
    stl_allocator<std::pair<const CurveID, int>, kMemAnimation>>
    CurveIDLookup;

// Bind kinds of a legacy bound curve (low four bits of its target type).
enum LegacyBindKind
{
    kLegacyUnbound = 0,
    kLegacyBindTransformPosition = 1,
    kLegacyBindTransformRotation = 2,
    kLegacyBindTransformScale = 3,
    kLegacyBindTransformEuler = 4,
    kLegacyBindFloat = 5,
    kLegacyBindFloatToBool = 6,
    kLegacyBindBlendShape = 7,
    kLegacyBindGameObjectActive = 8,
    kLegacyBindGeneric = 9,
    kLegacyBindMaterialPPtr = 10,
    kLegacyBindSpritePPtr = 11,
    kLegacyBindMaterialFloat = 12,
    kLegacyBindMaterialColor = 13,
    kLegacyBindMaterialScaleAndOffset = 14
};

// One bound curve slot of the legacy component: what it writes and how.
struct BoundCurveDeprecated
{
    int targetInstanceID = 0;
    void* targetPtr = nullptr;
    uint32_t targetType = 0;
    // Owned by the legacy component (its active-state mask); the binder leaves it alone.
    uint32_t boundStateMask = 0;
    Object* targetObject = nullptr;
    VeltoEngine::Animation::BoundCurve boundCurve;

    uint32_t GetKind() const { return targetType & 0xF; }
    uint32_t GetIndex() const { return (targetType >> 4) & 0xFFFFFF; }
    uint32_t GetComponent() const { return targetType >> 28; }
};

typedef dynamic_array<BoundCurveDeprecated> BoundCurves;

// Resolves legacy curves to the properties they animate, once per curve, and writes values through
// the result. One process-wide instance with a cache of generated type trees per class.
class AnimationBinder
{
public:
    AnimationBinder() { }
    ~AnimationBinder();
    AnimationBinder(const AnimationBinder&) = delete;
    AnimationBinder& operator=(const AnimationBinder&) = delete;

    static void InitCurveIDLookup(CurveIDLookup& lookup);
    static int InsertCurveIDIntoLookup(CurveIDLookup& lookup, const CurveID& id);

    void BindCurves(const CurveIDLookup& lookup, Velto::Transform& root, BoundCurves& bound,
        std::vector<Velto::Transform*>& affectedRoots, int& transformChangedMask);
    void BindCurves(const CurveIDLookup& lookup, Velto::GameObject& root, BoundCurves& bound);
    bool BindCurve(const CurveID& id, BoundCurveDeprecated& bound, Velto::Transform& root);
    static void RemoveUnboundCurves(CurveIDLookup& lookup, BoundCurves& bound);

    bool CalculateTargetPtr(int classID, Object* target, const char* attribute, void** targetPtr, int* targetType);
    static bool SetFloatValue(const BoundCurveDeprecated& bound, float value);
    static void SetValueAwakeGeneric(const BoundCurveDeprecated& bound);

private:
    // Binds one slot on the transform found for it; false leaves the slot unbound.
    bool BindSlot(const CurveID& id, Velto::Transform& target, BoundCurveDeprecated& bound);
    TypeTree* GetCachedTypeTree(int classID, Object& target);

    std::map<int, TypeTree*> m_TypeTrees;
};

AnimationBinder& GetAnimationBinder();

// 5 float, 6 bool (also a one-byte field flagged as boolean), 10 material and 11 sprite references;
// 0 for anything else.
int GetAnimatableBindType(const TypeTreeIterator& field);

// Binds a curve through the generic binding cache (kind 9); false when it does not bind.
bool BindGenericFloatCurve(const CurveID& id, Object*& target, Velto::GameObject* gameObject,
    Velto::Transform* transform, void*& targetPtr, int& targetType, VeltoEngine::Animation::BoundCurve& bound);
