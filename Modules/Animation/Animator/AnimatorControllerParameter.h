#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Serialization/SerializeTraits.h"

class RuntimeAnimatorController;

enum AnimatorControllerParameterType : int32_t
{
    AnimatorControllerParameterTypeFloat = 1,
    AnimatorControllerParameterTypeInt = 3,
    AnimatorControllerParameterTypeBool = 4,
    AnimatorControllerParameterTypeTrigger = 9
};

// One parameter of a controller as scripts see it: name, type and default. Reading or writing the
// default of another type is an error that changes nothing; a change tells the controller's users.
class AnimatorControllerParameter
{
public:
    DECLARE_SERIALIZE(AnimatorControllerParameter)
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    const char* GetName() const { return m_Name.c_str(); }
    AnimatorControllerParameterType GetType() const { return m_Type; }
    RuntimeAnimatorController* GetController() const;
    float GetDefaultFloat() const;
    int GetDefaultInt() const;
    bool GetDefaultBool() const;

    void SetName(const char* name);
    void SetType(AnimatorControllerParameterType type);
    void SetDefaultFloat(float value);
    void SetDefaultInt(int value);
    void SetDefaultBool(bool value);
    void SetController(RuntimeAnimatorController* controller);

    VeltoStr m_Name;
    AnimatorControllerParameterType m_Type = AnimatorControllerParameterTypeFloat;
    float m_DefaultFloat = 0.0f;
    int32_t m_DefaultInt = 0;
    bool m_DefaultBool = false;
    PPtr<RuntimeAnimatorController> m_Controller;

private:
    void Changed() const;
};

template<class TransferFunction>
void AnimatorControllerParameter::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Name, "m_Name");
    transfer.Align();
    int32_t type = m_Type;
    transfer.Transfer(type, "m_Type");
    m_Type = AnimatorControllerParameterType(type);
    transfer.Transfer(m_DefaultFloat, "m_DefaultFloat");
    transfer.Transfer(m_DefaultInt, "m_DefaultInt");
    transfer.Transfer(m_DefaultBool, "m_DefaultBool");
    transfer.Align();
    transfer.Transfer(m_Controller, "m_Controller");
}
