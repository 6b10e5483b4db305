#pragma once

#include "Modules/Animation/Animator/RuntimeAnimatorController.h"
#include "Modules/Animation/Binding/AnimationSetBindings.h"
#include "Modules/Animation/Runtime/Crc32.h"

#include <map>
#include <string>

// A controller whose constant, clip bindings and names the test builds in memory.
class InMemoryController : public RuntimeAnimatorController
{
public:
    InMemoryController(MemLabelIdentifier label, ObjectCreationMode mode)
        : RuntimeAnimatorController(label, mode)
    {
    }
    kelvora::animation::ControllerConstant* GetAsset() override { return m_Constant; }
    VeltoEngine::Animation::AnimationSetBindings* GetAnimationSetBindings() override { return &m_Bindings; }
    AnimationClipVector GetAnimationClips() const override { return m_Clips; }
    AnimationClipVector GetAnimationClipsToRegister() const override { return m_Clips; }
    VeltoStr StringFromID(uint32_t id) const override
    {
        const auto found = m_Names.find(id);
        return found != m_Names.end() ? VeltoStr(found->second.c_str()) : VeltoStr();
    }
    void Name(const char* name) { m_Names[kelvora::ProcessString(name)] = name; }

    kelvora::animation::ControllerConstant* m_Constant = nullptr;
    VeltoEngine::Animation::AnimationSetBindings m_Bindings;
    AnimationClipVector m_Clips { kMemAnimation };
    std::map<uint32_t, std::string> m_Names;
};
