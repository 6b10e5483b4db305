#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Player/KeyNames.h"
#include "Runtime/Serialization/SerializeTraits.h"

#include <cstdint>
#include <string>

class InputManager;

// One virtual axis or button of the game's input settings ("Horizontal", "Fire1", ...): which
// keys, mouse axis or joystick axis drive it, and how its value follows them from frame to frame.
class InputAxis
{
public:
    DECLARE_SERIALIZE(InputAxis)

    enum AxisType
    {
        kAxisKeyOrButton = 0,
        kAxisMouseMovement = 1,
        kAxisJoystick = 2
    };

    InputAxis() { SetName(""); }

    // The four builders of the default axes.
    static InputAxis MakeAnalogKey(int positive, int negative, int altPositive, int altNegative);
    static InputAxis MakeButton(int positive, int altPositive);
    static InputAxis MakeMouse(int axis);
    static InputAxis MakeJoystick(int axis);

    // Moves the value one frame of dt seconds towards what the input shows.
    void Update(const InputManager& input, float dt);
    // Moves the value back towards 0 by gravity x dt, never past it.
    void DoGravity(float dt);

    const VeltoStr& GetName() const { return m_Name; }
    void SetName(const char* name);
    uint32_t GetNameHash() const { return m_NameHash; }
    // The label the settings dialog shows for one side of the axis.
    std::string GetDescriptiveName(bool negative) const;
    void SetDescriptiveName(const char* name) { m_DescriptiveName = name; }
    void SetDescriptiveNegativeName(const char* name) { m_DescriptiveNegativeName = name; }

    float GetValue() const { return m_Value; }
    // The raw value for key axes, the value for mouse and joystick axes.
    float GetValueRaw() const { return m_Type == kAxisKeyOrButton ? m_RawValue : m_Value; }
    void ResetValue() { m_Value = m_RawValue = 0.0f; }

    int GetType() const { return m_Type; }
    int GetAxis() const { return m_Axis; }
    int GetJoystickNumber() const { return m_JoyNum; }
    void SetJoystickNumber(int joystick) { m_JoyNum = joystick; }
    int GetPositiveButton() const { return m_PositiveButton; }
    int GetNegativeButton() const { return m_NegativeButton; }
    int GetAltPositiveButton() const { return m_AltPositiveButton; }
    int GetAltNegativeButton() const { return m_AltNegativeButton; }
    float GetGravity() const { return m_Gravity; }
    float GetDeadZone() const { return m_Dead; }
    float GetSensitivity() const { return m_Sensitivity; }
    bool GetSnap() const { return m_Snap; }
    bool GetInvert() const { return m_Invert; }
    void SetGravity(float gravity) { m_Gravity = gravity; }
    void SetSensitivity(float sensitivity) { m_Sensitivity = sensitivity; }
    void SetInvert(bool invert) { m_Invert = invert; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void UpdateNameHash();
    // Key codes are stored by name; a name of no key reads as 0, a code of no name writes "".
    template<class TransferFunction>
    static void TransferKey(int& key, const char* name, TransferFunction& transfer);

    VeltoStr m_Name;
    uint32_t m_NameHash = 0;
    VeltoStr m_DescriptiveName;
    VeltoStr m_DescriptiveNegativeName;
    int m_PositiveButton = 0;
    int m_NegativeButton = 0;
    int m_AltPositiveButton = 0;
    int m_AltNegativeButton = 0;
    int m_JoyNum = 0;
    int m_Type = kAxisKeyOrButton;
    float m_Value = 0.0f;
    float m_RawValue = 0.0f;
    int m_Axis = 0;
    float m_Gravity = 0.0f;
    float m_Dead = 0.001f;
    float m_Sensitivity = 0.1f;
    bool m_Snap = false;
    bool m_Invert = false;
};

template<class TransferFunction>
void InputAxis::TransferKey(int& key, const char* name, TransferFunction& transfer)
{
    VeltoStr text;
    if (transfer.IsWriting())
        text = KeyToString(key);
    transfer.Transfer(text, name);
    if (transfer.IsReading())
        key = StringToKey(text.c_str());
}

template<class TransferFunction>
void InputAxis::Transfer(TransferFunction& transfer)
{
    transfer.SetVersion(3);
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_DescriptiveName, "descriptiveName");
    transfer.Transfer(m_DescriptiveNegativeName, "descriptiveNegativeName");
    TransferKey(m_NegativeButton, "negativeButton", transfer);
    TransferKey(m_PositiveButton, "positiveButton", transfer);
    TransferKey(m_AltNegativeButton, "altNegativeButton", transfer);
    TransferKey(m_AltPositiveButton, "altPositiveButton", transfer);
    transfer.Transfer(m_Gravity, "gravity");
    transfer.Transfer(m_Dead, "dead");
    transfer.Transfer(m_Sensitivity, "sensitivity");
    transfer.Transfer(m_Snap, "snap");
    transfer.Transfer(m_Invert, "invert");
    transfer.Align();
    transfer.Transfer(m_Type, "type");
    transfer.Transfer(m_Axis, "axis");
    transfer.Transfer(m_JoyNum, "joyNum");
    // The hash follows the name whenever it is read.
    UpdateNameHash();
}
