#pragma once

#include "Modules/Animation/Avatar/AvatarConstant.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"

#include <vector>

class Avatar;
namespace Velto
{
class GameObject;
class Transform;
} // namespace Velto

// What a live hierarchy needs to become an avatar: which transform plays which human bone (with
// optional limits, in degrees), the reference local transforms by name, the human model's tuning,
// and for generic avatars the root-motion transform.
struct SkeletonBoneLimit
{
    Vector3f m_Min = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Max = Vector3f(0.0f, 0.0f, 0.0f);
    Vector3f m_Value = Vector3f(0.0f, 0.0f, 0.0f);
    float m_Length = 0.0f;
    // Only a modified limit is applied.
    bool m_Modified = false;
};

struct HumanBone
{
    VeltoStr m_BoneName;
    VeltoStr m_HumanName;
    SkeletonBoneLimit m_Limit;

    HumanBone() = default;
    explicit HumanBone(const VeltoStr& humanName)
        : m_HumanName(humanName)
    {
    }
};

struct SkeletonBone
{
    VeltoStr m_Name;
    Vector3f m_Position = Vector3f(0.0f, 0.0f, 0.0f);
    Quaternionf m_Rotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    Vector3f m_Scale = Vector3f(1.0f, 1.0f, 1.0f);
    bool m_TransformModified = false;
};

struct HumanDescription
{
    std::vector<HumanBone> m_HumanBones;
    std::vector<SkeletonBone> m_SkeletonBones;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    VeltoStr m_RootMotionBoneName;
    bool m_HasTDoF = false;
};

enum AvatarType
{
    kAvatarGeneric = 2,
    kAvatarHuman = 3
};

// Builds avatar constants from transform hierarchies and checks descriptions and poses. Keeps no
// state; transforms are read, never changed. Every failure is an error text (empty on success).
class AvatarBuilder
{
public:
    struct NamedTransform
    {
        VeltoStr m_Name;
        // Names from just below the top of the hierarchy, "/"-separated.
        VeltoStr m_Path;
        Velto::Transform* m_Transform;
    };
    typedef std::vector<NamedTransform> NamedTransforms;
    typedef std::vector<VeltoStr> Names;

    struct Options
    {
        AvatarType m_AvatarType;
        bool m_ReadLocalTransforms;
        bool m_UseSkeletonNames;
    };

    // On success the avatar holds the new constant and its table of strings; on failure it is
    // unchanged and the text is "AvatarBuilder '<game object>': <error>".
    static VeltoStr BuildAvatar(
        Avatar& avatar, Velto::GameObject& gameObject, const HumanDescription& description, Options options);
    static VeltoStr GenerateAvatarMap(Velto::GameObject& gameObject, NamedTransforms& transforms,
        const HumanDescription& description, AvatarType avatarType, bool useSkeletonNames);
    static bool IsValidHumanDescription(const HumanDescription& description, VeltoStr& error);
    static bool IsValidHuman(const HumanDescription& description, const NamedTransforms& transforms,
        const Velto::Transform* root, VeltoStr& error);
    // transforms lists the avatar skeleton's nodes in order; one report line per mismatch.
    static bool TPoseMatch(const kelvora::animation::AvatarConstant& constant, const NamedTransforms& transforms,
        VeltoStr& positionReport, VeltoStr& rotationReport);

    // The root and its descendants, depth first; only those names allows (all when it is empty)
    // are listed, but every one is descended into.
    static void GetAllChildren(Velto::Transform& root, NamedTransforms& transforms, const Names& names);
    // The ancestors of transform, topmost first, then transform itself when includeSelf.
    static void GetAllParent(
        Velto::Transform& transform, NamedTransforms& transforms, const Names& names, bool includeSelf);
    // One pass: erases listed leaves that play no human bone. Whether anything was erased.
    static bool RemoveAllNoneHumanLeaf(NamedTransforms& transforms, const HumanDescription& description);
    static Velto::Transform* GetTransform(
        int boneId, const HumanDescription& description, const NamedTransforms& transforms, const Names& boneNames);
    static Velto::Transform* GetHipsNode(const HumanDescription& description, const NamedTransforms& transforms);
    static Velto::Transform* GetRootMotionNode(const HumanDescription& description, const NamedTransforms& transforms);
    static void ReadFromLocalTransformToSkeletonPose(
        kelvora::skeleton::SkeletonPose& pose, const NamedTransforms& transforms);
};
