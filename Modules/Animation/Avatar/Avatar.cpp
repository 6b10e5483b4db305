#include "Modules/Animation/Avatar/Avatar.h"
#include "Modules/Animation/Avatar/AvatarConstantCheck.h"
#include "Modules/Animation/Avatar/AvatarMathConversion.h"

#include "Modules/Animation/Avatar/AvatarTransfer.h"
#include "Modules/Animation/Avatar/HumanTrait.h"
#include "Modules/Animation/Humanoid/FastTrig.h"
#include "Modules/Animation/Humanoid/HumanBody.h"
#include "Modules/Animation/Humanoid/SkeletonDoF.h"
#include "Modules/Animation/Humanoid/TransformX.h"
#include "Modules/Animation/Runtime/Crc32.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Serialization/BlobWrite.h"

IMPLEMENT_OBJECT_CLASS(Avatar)
IMPLEMENT_OBJECT_SERIALIZE(Avatar)

namespace
{
const size_t kAvatarBlockSize = 4096;
const float kAvatarDegreesToRadians = 0.017453292f;
} // namespace

void RegisterClass_Avatar()
{
    Avatar::RegisterClass();
}

Avatar::Avatar(MemLabelIdentifier label, ObjectCreationMode mode)
    : NamedObject(label, mode)
    , m_Allocator(kAvatarBlockSize, kMemAnimation)
    , m_Avatar(nullptr)
    , m_AvatarSize(0)
    , m_ObjectUsers(this, kMemAnimation)
{
}

Avatar::~Avatar()
{
    m_Avatar = nullptr;
    m_Allocator.Reset();
}

void Avatar::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    NotifyObjectUsers(kDidModifyAvatar);
}

void Avatar::MainThreadCleanup()
{
    NotifyObjectUsers(kDidModifyAvatar);
    Super::MainThreadCleanup();
}

void Avatar::CheckConsistency()
{
    Super::CheckConsistency();
    if (!IsHuman() || m_Avatar->m_AvatarSkeleton.IsNull())
        return;
    const kelvora::skeleton::Skeleton* humanSkeleton = m_Avatar->m_Human->m_Skeleton.Get();
    if (m_Avatar->m_HumanSkeletonIndexCount == humanSkeleton->m_Count)
        return;
    int32_t* indices = m_Allocator.ConstructArray<int32_t>(humanSkeleton->m_Count, 0, 4);
    if (indices == nullptr)
        return;
    kelvora::skeleton::SkeletonBuildIndexArray(indices, humanSkeleton, m_Avatar->m_AvatarSkeleton.Get());
    m_Avatar->m_HumanSkeletonIndexArray.Set(indices);
    m_Avatar->m_HumanSkeletonIndexCount = humanSkeleton->m_Count;
}

template<class TransferFunction>
void Avatar::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Align();
    void* previousUserData = transfer.GetUserData();
    transfer.SetUserData(static_cast<kelvora::memory::Allocator*>(&m_Allocator));
    transfer.Transfer(m_AvatarSize, "m_AvatarSize");
    if (m_Avatar == nullptr)
    {
        // The stored size is only a hint: never more than the object's data still holds.
        const size_t left = AnimationBytesLeftToRead(transfer);
        m_Allocator.Reserve(m_AvatarSize < left ? m_AvatarSize : left);
        m_Avatar = m_Allocator.Construct<kelvora::animation::AvatarConstant>(8);
    }
    AvatarConstantReadVersion() = 3;
    if (m_Avatar != nullptr)
        transfer.Transfer(*m_Avatar, "m_Avatar");
    transfer.SetUserData(previousUserData);
    transfer.Transfer(m_TOS, "m_TOS");
    if (!TransferFunction::IsReading() || m_Avatar == nullptr)
        return;
    // A read constant is checked before anything follows its indices.
    std::string damage = kelvora::animation::FindAvatarConstantDamage(*m_Avatar);
    if (damage.empty() && AvatarConstantReadVersion() < 3)
    {
        kelvora::animation::UpgradeAvatarConstant(*m_Avatar, AvatarConstantReadVersion(), m_Allocator);
        damage = kelvora::animation::FindAvatarConstantDamage(*m_Avatar);
    }
    if (!damage.empty())
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, GetInstanceID(),
            "Avatar '%s' holds a damaged avatar constant (%s); it is not used", GetName(), damage.c_str());
        m_Avatar = nullptr;
        m_AvatarSize = 0;
        m_Allocator.Reset();
    }
}

void Avatar::SetAsset(const kelvora::animation::AvatarConstant* constant, const TOSMap& tos)
{
    // Copy first: the constant may be this avatar's own, whose blocks go only afterwards.
    kelvora::memory::ChainedAllocator fresh(kAvatarBlockSize, kMemAnimation);
    size_t size = 0;
    kelvora::animation::AvatarConstant* copy = constant != nullptr
        ? CopyBlob(const_cast<kelvora::animation::AvatarConstant&>(*constant), fresh, size)
        : nullptr;
    m_Allocator.Swap(fresh);
    fresh.Reset();
    m_Avatar = copy;
    m_AvatarSize = static_cast<uint32_t>(size);
    if (&tos != &m_TOS)
        m_TOS = tos;
    NotifyObjectUsers(kDidModifyAvatar);
}

const math::Axes* Avatar::GetBoneAxes(int humanBoneId) const
{
    const int node = HumanTrait::GetBoneId(*this, humanBoneId);
    if (node < 0)
        return nullptr;
    const kelvora::skeleton::Skeleton& skeleton = *m_Avatar->m_Human->m_Skeleton;
    const int axes = skeleton.m_Node[uint32_t(node)].m_AxesId;
    return axes >= 0 && uint32_t(axes) < skeleton.m_AxesCount ? &skeleton.m_AxesArray[uint32_t(axes)] : nullptr;
}

float Avatar::GetAxisLength(int humanBoneId) const
{
    const math::Axes* axes = GetBoneAxes(humanBoneId);
    return axes != nullptr ? axes->m_Length : 0.0f;
}

Vector3f Avatar::GetLimitSign(int humanBoneId) const
{
    const math::Axes* axes = GetBoneAxes(humanBoneId);
    return axes != nullptr ? Vector3f(axes->m_Sgn.x, axes->m_Sgn.y, axes->m_Sgn.z) : Vector3f(1.0f, 1.0f, 1.0f);
}

Quaternionf Avatar::GetPreRotation(int humanBoneId) const
{
    const math::Axes* axes = GetBoneAxes(humanBoneId);
    return AvatarQuaternion(axes != nullptr ? math::normalize(axes->m_PreQ) : math::quatIdentity());
}

Quaternionf Avatar::GetPostRotation(int humanBoneId) const
{
    const math::Axes* axes = GetBoneAxes(humanBoneId);
    return AvatarQuaternion(axes != nullptr ? math::normalize(axes->m_PostQ) : math::quatIdentity());
}

Quaternionf Avatar::GetZYRoll(int humanBoneId, const Vector3f& uvw) const
{
    const math::Axes* axes = GetBoneAxes(humanBoneId);
    if (axes == nullptr)
        return AvatarQuaternion(math::quatIdentity());
    const math::_float4 angle = math::UnprojectFromLimits(math::_float4(uvw.x, uvw.y, uvw.z, 0.0f), axes->m_Limit);
    const math::_float4 h = math::chgsign(
        math::_float4(math::HalfAngleTan(angle.x), math::HalfAngleTan(angle.y), math::HalfAngleTan(angle.z), 0.0f),
        axes->m_Sgn);
    return AvatarQuaternion(math::normalize(math::_float4(h.x, h.y + h.x * h.z, h.z - h.x * h.y, 1.0f)));
}

Quaternionf Avatar::GetZYPostQ(int humanBoneId, const Quaternionf& parentQ, const Quaternionf& q) const
{
    const math::Axes* axes = GetBoneAxes(humanBoneId);
    if (axes == nullptr)
        return AvatarQuaternion(math::quatIdentity());
    const math::_float4 parent = AvatarFloat4(parentQ);
    const math::_float4 local = math::normalize(math::quatMul(math::quatConj(parent), AvatarFloat4(q)));
    math::_float4 dof = kelvora::skeleton::AxesGetDoF(*axes, local);
    dof.x = 0.0f; // the twist about the bone's own axis
    const math::_float4 untwisted = kelvora::skeleton::AxesSetDoF(*axes, dof);
    return AvatarQuaternion(math::normalize(math::quatMul(parent, math::quatMul(untwisted, axes->m_PostQ))));
}

float Avatar::GetLeftFeetBottomHeight() const
{
    return IsHuman() ? kelvora::human::HumanGetFootHeight(m_Avatar->m_Human.Get(), true) : 0.0f;
}

float Avatar::GetRightFeetBottomHeight() const
{
    return IsHuman() ? kelvora::human::HumanGetFootHeight(m_Avatar->m_Human.Get(), false) : 0.0f;
}

void Avatar::SetMuscleMinMax(int muscleId, float minDegrees, float maxDegrees)
{
    const int bone = HumanTrait::BoneFromMuscle(muscleId);
    math::Axes* axes = const_cast<math::Axes*>(GetBoneAxes(bone));
    if (axes == nullptr)
        return;
    for (int k = 0; k < 3; ++k)
        if (HumanTrait::MuscleFromBone(bone, k) == muscleId)
        {
            axes->m_Limit.m_Min[k] = minDegrees * kAvatarDegreesToRadians;
            axes->m_Limit.m_Max[k] = maxDegrees * kAvatarDegreesToRadians;
            return;
        }
}

void Avatar::SetParameter(int id, float value)
{
    if (!IsHuman())
        return;
    kelvora::human::Human& human = *m_Avatar->m_Human;
    float* settings[] = { &human.m_ArmTwist, &human.m_ForeArmTwist, &human.m_UpperLegTwist, &human.m_LegTwist,
        &human.m_ArmStretch, &human.m_LegStretch, &human.m_FeetSpacing };
    if (id >= 0 && id < 7)
        *settings[id] = value;
}

int HumanTrait::GetBoneId(const Avatar& avatar, int id)
{
    if (!avatar.IsHuman() || id < 0 || id >= kBoneCount)
        return -1;
    const kelvora::human::Human& human = *avatar.GetAsset()->m_Human;
    if (id < 24)
        return human.m_HumanBoneIndex[id];
    const bool left = id < 39;
    const kelvora::hand::Hand* hand = left ? human.m_LeftHand.Get() : human.m_RightHand.Get();
    if (hand == nullptr || !(left ? human.m_HasLeftHand : human.m_HasRightHand))
        return -1;
    return hand->m_HandBoneIndex[id - (left ? 24 : 39)];
}

bool HumanTrait::HasCollider(const Avatar& avatar, int id)
{
    return GetColliderId(avatar, id) != -1;
}

int HumanTrait::GetColliderId(const Avatar& avatar, int id)
{
    if (!avatar.IsHuman() || id < 0 || id >= kelvora::human::kLastBone)
        return -1;
    return avatar.GetAsset()->m_Human->m_ColliderIndex[id];
}

uint32_t ProccessString(TOSMap& tos, const VeltoStr& path)
{
    const uint32_t hash = kelvora::ProcessString(path.c_str());
    tos.insert(std::make_pair(hash, path));
    return hash;
}

VeltoStr FindString(const TOSMap& tos, uint32_t hash)
{
    TOSMap::const_iterator found = tos.find(hash);
    return found != tos.end() ? found->second : VeltoStr();
}

VeltoStr FileName(const VeltoStr& path)
{
    std::string text(path.c_str(), path.size());
    for (char& c : text)
        if (c == '\\')
            c = '/';
    return VeltoStr(GetLastPathNameComponent(StandardizePathName(text)).c_str());
}

VeltoStr FileNameNoExt(const VeltoStr& path)
{
    const VeltoStr name = FileName(path);
    return VeltoStr(DeletePathNameExtension(std::string(name.c_str(), name.size())).c_str());
}

VeltoStr BuildTransitionName(const VeltoStr& source, const VeltoStr& destination)
{
    VeltoStr name(source.empty() ? "Entry" : source.c_str());
    name += " -> ";
    name += destination.empty() ? "Exit" : destination.c_str();
    return name;
}
