#include "Tests/Modules/Animation/Avatar/HumanoidRigSupport.h"

#include "Modules/Animation/Avatar/AvatarMathConversion.h"
#include "Modules/Animation/Avatar/HumanTrait.h"

HumanoidRig::HumanoidRig(SceneNodeFactory& nodes, const HumanoidTPose& pose)
    : m_Pose(pose)
{
    const uint32_t count = pose.skeleton->m_Count;
    m_HumanNames.resize(count);
    for (int bone = 0; bone < HumanTrait::kBoneCount; ++bone)
    {
        int node = -1;
        if (bone < kelvora::human::kLastBone)
            node = pose.BoneNode(bone);
        else if (bone < kelvora::human::kLastBone + kelvora::hand::kLastBone)
            node = pose.PhalangeNode(true, bone - kelvora::human::kLastBone);
        else
            node = pose.PhalangeNode(false, bone - kelvora::human::kLastBone - kelvora::hand::kLastBone);
        if (node > 0)
            m_HumanNames[size_t(node)] = HumanTrait::GetBoneNameOf(bone);
    }
    m_Nodes.push_back(nodes.Make("Character"));
    for (uint32_t i = 1; i < count; ++i)
    {
        const int parent = pose.skeleton->m_Node[i].m_ParentId;
        TestSceneNode node = nodes.Make(m_HumanNames[i].c_str(), m_Nodes[size_t(parent)].transform);
        const math::trsX& local = pose.localPose->m_X[i];
        node.transform->SetLocalPositionAndRotation(AvatarVector3(local.t), AvatarQuaternion(local.q));
        m_Nodes.push_back(node);
    }
}

HumanDescription HumanoidRig::Description() const
{
    HumanDescription description;
    for (const VeltoStr& name : m_HumanNames)
    {
        if (name.empty())
            continue;
        HumanBone bone(name);
        bone.m_BoneName = name;
        description.m_HumanBones.push_back(bone);
    }
    return description;
}
