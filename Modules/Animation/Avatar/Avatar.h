#pragma once

#include "Modules/Animation/Avatar/AvatarConstant.h"
#include "Runtime/Core/Allocator/Kelvora/ChainedAllocator.h"
#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/NamedObject.h"
#include "Runtime/Objects/ObjectModel/UserList.h"

#include <cstdint>
#include <map>

// The table of strings: path hash to transform path.
typedef std::map<uint32_t, VeltoStr, std::less<uint32_t>,
    stl_allocator<std::pair<const uint32_t, VeltoStr>, kMemAnimation>>
    TOSMap;

// One avatar: its relocatable constant, kept in the avatar's own arena, and the table of strings
// that turns the constant's path hashes back into paths. The Animators that use it are its users.
class Avatar : public NamedObject
{
    DECLARE_OBJECT_CLASS(Avatar, NamedObject)

    Avatar(MemLabelIdentifier label, ObjectCreationMode mode);
    ~Avatar() override;

    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void MainThreadCleanup() override;
    void CheckConsistency() override;
    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const kelvora::animation::AvatarConstant* GetAsset() const { return m_Avatar; }
    kelvora::animation::AvatarConstant* GetAsset() { return m_Avatar; }
    const TOSMap& GetTOS() const { return m_TOS; }
    uint32_t GetAvatarSize() const { return m_AvatarSize; }
    // Copies the constant (and the table unless it is this avatar's own) into the avatar, then
    // tells the users. The caller keeps both.
    void SetAsset(const kelvora::animation::AvatarConstant* constant, const TOSMap& tos);

    bool IsValid() const { return m_Avatar != nullptr; }
    bool IsHuman() const { return m_Avatar != nullptr && m_Avatar->isHuman(); }
    bool HasRootMotion() const { return m_Avatar != nullptr && m_Avatar->m_RootMotionBoneIndex != -1; }
    float GetHumanScale() const { return IsHuman() ? m_Avatar->m_Human->m_Scale : 1.0f; }
    // The axes of a human bone (body or finger), or null.
    const math::Axes* GetBoneAxes(int humanBoneId) const;
    // Each answers its default ((1, 1, 1), identity) for a bone without axes.
    float GetAxisLength(int humanBoneId) const;
    Vector3f GetLimitSign(int humanBoneId) const;
    Quaternionf GetPreRotation(int humanBoneId) const;
    Quaternionf GetPostRotation(int humanBoneId) const;
    // The joint-frame rotation three degrees of freedom describe in the twist-then-swing convention,
    // whatever the bone's axes type; pre- and post-rotations are not applied.
    Quaternionf GetZYRoll(int humanBoneId, const Vector3f& uvw) const;
    // The bone's post-rotation frame in parentQ's space with its twist about its own axis removed,
    // for the global rotations of parent and bone.
    Quaternionf GetZYPostQ(int humanBoneId, const Quaternionf& parentQ, const Quaternionf& q) const;
    // Humanoid only; 0 otherwise.
    float GetLeftFeetBottomHeight() const;
    float GetRightFeetBottomHeight() const;
    void SetMuscleMinMax(int muscleId, float minDegrees, float maxDegrees);
    void SetParameter(int id, float value);

    void AddObjectUser(UserList& user) { m_ObjectUsers.AddUser(user); }
    void NotifyObjectUsers(const MessageIdentifier& message) { m_ObjectUsers.SendMessage(message); }

private:
    kelvora::memory::ChainedAllocator m_Allocator;
    kelvora::animation::AvatarConstant* m_Avatar;
    TOSMap m_TOS;
    uint32_t m_AvatarSize;
    UserList m_ObjectUsers;
};

void RegisterClass_Avatar();

// The path's CRC-32 (to its first zero byte), entered into the table unless the hash is there.
uint32_t ProccessString(TOSMap& tos, const VeltoStr& path);
VeltoStr FindString(const TOSMap& tos, uint32_t hash);

// The last component of the path once backslashes are '/' and the path is standardised.
VeltoStr FileName(const VeltoStr& path);
VeltoStr FileNameNoExt(const VeltoStr& path);
// "source -> destination", with "Entry" and "Exit" standing for empty names.
VeltoStr BuildTransitionName(const VeltoStr& source, const VeltoStr& destination);
