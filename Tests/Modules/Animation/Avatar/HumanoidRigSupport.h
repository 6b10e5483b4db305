#pragma once

#include "Modules/Animation/Avatar/AvatarBuilder.h"
#include "Tests/Modules/Animation/HumanoidFixture.h"
#include "Tests/Runtime/Objects/SceneTestSupport.h"

#include <vector>

// The shared code-built humanoid as a live hierarchy: a top game object "Character" standing for
// the skeleton's root node and one transform per bone, named as its human bone, in the T-pose's
// local transforms. Made through the caller's node factory, which frees it.
class HumanoidRig
{
public:
    HumanoidRig(SceneNodeFactory& nodes, const HumanoidTPose& pose);

    // Every bone played by the transform of its own name; no skeleton bones.
    HumanDescription Description() const;
    Velto::GameObject& Top() const { return *m_Nodes[0].gameObject; }
    Velto::Transform& Node(int node) const { return *m_Nodes[size_t(node)].transform; }
    Velto::Transform& Bone(int bone) const { return Node(m_Pose.BoneNode(bone)); }
    int NodeCount() const { return static_cast<int>(m_Nodes.size()); }

private:
    const HumanoidTPose& m_Pose;
    std::vector<TestSceneNode> m_Nodes;
    std::vector<VeltoStr> m_HumanNames; // per node; empty for the root
};
