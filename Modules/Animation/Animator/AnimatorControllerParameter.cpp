#include "Modules/Animation/Animator/AnimatorControllerParameter.h"

#include "Modules/Animation/Animator/RuntimeAnimatorController.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"

#include <cstring>

namespace
{
bool IsBoolParameter(AnimatorControllerParameterType type)
{
    return type == AnimatorControllerParameterTypeBool || type == AnimatorControllerParameterTypeTrigger;
}
} // namespace

RuntimeAnimatorController* AnimatorControllerParameter::GetController() const
{
    return m_Controller;
}

void AnimatorControllerParameter::Changed() const
{
    if (RuntimeAnimatorController* controller = m_Controller)
        controller->NotifyObjectUsers(kDidModifyAnimatorController);
}

float AnimatorControllerParameter::GetDefaultFloat() const
{
    if (m_Type == AnimatorControllerParameterTypeFloat)
        return m_DefaultFloat;
    ErrorString("Can't get DefaultFloat for a Parameter that is not of type AnimatorControllerParameterTypeFloat");
    return 0.0f;
}

int AnimatorControllerParameter::GetDefaultInt() const
{
    if (m_Type == AnimatorControllerParameterTypeInt)
        return m_DefaultInt;
    ErrorString("Can't get DefaultInt for a Parameter that is not of type AnimatorControllerParameterTypeInt");
    return 0;
}

bool AnimatorControllerParameter::GetDefaultBool() const
{
    if (IsBoolParameter(m_Type))
        return m_DefaultBool;
    ErrorString("Can't get DefaultBool for a Parameter that is not of type AnimatorControllerParameterTypeBool or "
                "AnimatorControllerParameterTypeTrigger");
    return false;
}

void AnimatorControllerParameter::SetName(const char* name)
{
    if (std::strcmp(m_Name.c_str(), name) == 0)
        return;
    m_Name = name;
    Changed();
}

void AnimatorControllerParameter::SetType(AnimatorControllerParameterType type)
{
    if (m_Type == type)
        return;
    m_Type = type;
    Changed();
}

void AnimatorControllerParameter::SetDefaultFloat(float value)
{
    if (m_Type != AnimatorControllerParameterTypeFloat)
    {
        ErrorString("Can't set DefaultFloat for a Parameter that is not of type AnimatorControllerParameterTypeFloat");
        return;
    }
    if (m_DefaultFloat == value)
        return;
    m_DefaultFloat = value;
    Changed();
}

void AnimatorControllerParameter::SetDefaultInt(int value)
{
    if (m_Type != AnimatorControllerParameterTypeInt)
    {
        ErrorString("Can't set DefaultInt for a Parameter that is not of type AnimatorControllerParameterTypeInt");
        return;
    }
    if (m_DefaultInt == value)
        return;
    m_DefaultInt = value;
    Changed();
}

void AnimatorControllerParameter::SetDefaultBool(bool value)
{
    if (!IsBoolParameter(m_Type))
    {
        ErrorString("Can't set DefaultBool for a Parameter that is not of type AnimatorControllerParameterTypeBool or "
                    "AnimatorControllerParameterTypeTrigger");
        return;
    }
    if (m_DefaultBool == value)
        return;
    m_DefaultBool = value;
    Changed();
}

void AnimatorControllerParameter::SetController(RuntimeAnimatorController* controller)
{
    m_Controller = controller;
}
