#include "Runtime/Player/InputAxis.h"

#include "Runtime/Core/Hash/FNVHash.h"
#include "Runtime/Player/InputManager.h"

#include <algorithm>

InputAxis InputAxis::MakeAnalogKey(int positive, int negative, int altPositive, int altNegative)
{
    InputAxis axis;
    axis.m_Type = kAxisKeyOrButton;
    axis.m_PositiveButton = positive;
    axis.m_NegativeButton = negative;
    axis.m_AltPositiveButton = altPositive;
    axis.m_AltNegativeButton = altNegative;
    axis.m_Sensitivity = 3.0f;
    axis.m_Gravity = 3.0f;
    axis.m_Snap = true;
    return axis;
}

InputAxis InputAxis::MakeButton(int positive, int altPositive)
{
    InputAxis axis;
    axis.m_Type = kAxisKeyOrButton;
    axis.m_PositiveButton = positive;
    axis.m_AltPositiveButton = altPositive;
    axis.m_Sensitivity = 1000.0f;
    axis.m_Gravity = 1000.0f;
    axis.m_Snap = false;
    return axis;
}

InputAxis InputAxis::MakeMouse(int mouseAxis)
{
    InputAxis axis;
    axis.m_Type = kAxisMouseMovement;
    axis.m_Axis = mouseAxis;
    axis.m_Dead = 0.0f;
    axis.m_Sensitivity = 0.1f;
    return axis;
}

InputAxis InputAxis::MakeJoystick(int joystickAxis)
{
    InputAxis axis;
    axis.m_Type = kAxisJoystick;
    axis.m_Axis = joystickAxis;
    axis.m_Sensitivity = 1.0f;
    axis.m_Dead = 0.19f;
    axis.m_Gravity = 0.0f;
    axis.m_Snap = false;
    axis.m_Invert = false;
    return axis;
}

void InputAxis::SetName(const char* name)
{
    m_Name = name;
    UpdateNameHash();
}

void InputAxis::UpdateNameHash()
{
    m_NameHash = FNVHash(m_Name.c_str());
}

std::string InputAxis::GetDescriptiveName(bool negative) const
{
    const std::string name = m_Name.c_str();
    const std::string descriptive = m_DescriptiveName.c_str();
    const std::string descriptiveNegative = m_DescriptiveNegativeName.c_str();
    if (negative)
    {
        if (!descriptiveNegative.empty())
            return descriptiveNegative;
        return (descriptive.empty() ? name : descriptive) + " (-)";
    }
    if (!descriptive.empty())
        return m_NegativeButton == 0 || !descriptiveNegative.empty() ? descriptive : descriptive + " (+)";
    return m_NegativeButton != 0 ? name + " (+)" : name;
}

void InputAxis::DoGravity(float dt)
{
    if (m_Gravity == 0.0f)
        return;
    if (m_Value > 0.0f)
        m_Value = std::max(0.0f, m_Value - m_Gravity * dt);
    else if (m_Value < 0.0f)
        m_Value = std::min(0.0f, m_Value + m_Gravity * dt);
}

void InputAxis::Update(const InputManager& input, float dt)
{
    // The stored value stays inverted between frames, so it is turned back first.
    if (m_Invert)
        m_Value = -m_Value;

    if (m_Type == kAxisKeyOrButton)
    {
        const bool positive = input.GetKey(m_PositiveButton) || input.GetKey(m_AltPositiveButton);
        const bool negative = input.GetKey(m_NegativeButton) || input.GetKey(m_AltNegativeButton);
        m_RawValue = 0.0f;
        if (positive && negative)
        {
        }
        else if (positive)
        {
            if (m_Snap && m_Value < 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value += dt * m_Sensitivity;
                if (m_Value < 0.0f)
                    m_Value += dt * m_Gravity;
            }
            m_Value = std::min(m_Value, 1.0f);
            m_RawValue = 1.0f;
        }
        else if (negative)
        {
            if (m_Snap && m_Value > 0.0f)
                m_Value = 0.0f;
            else
            {
                m_Value -= dt * m_Sensitivity;
                if (m_Value > 0.0f)
                    m_Value -= dt * m_Gravity;
            }
            m_Value = std::max(m_Value, -1.0f);
            m_RawValue = -1.0f;
        }
        else
            DoGravity(dt);
    }
    else if (m_Type == kAxisMouseMovement)
    {
        // Axis 0 x, 1 y, 3 horizontal scroll, anything else the scroll wheel.
        const int component = m_Axis == 0 ? 0 : (m_Axis == 1 ? 1 : (m_Axis == 3 ? 2 : 3));
        m_RawValue = input.GetMouseDelta(component);
        m_Value = m_RawValue * m_Sensitivity;
    }
    else if (m_Type == kAxisJoystick)
    {
        const float position = input.GetJoystickPosition(m_JoyNum, m_Axis);
        m_RawValue = position;
        const float v = position * m_Sensitivity;
        if (v > 1.0f)
            m_Value = 1.0f;
        else if (v < -1.0f)
            m_Value = -1.0f;
        else if (v > -m_Dead && v < m_Dead)
            m_Value = 0.0f;
        else if (v > 0.0f)
            m_Value = (v - m_Dead) / (1.0f - m_Dead);
        else
            m_Value = -((-v - m_Dead) / (1.0f - m_Dead));
    }

    if (m_Invert)
    {
        m_Value = -m_Value;
        m_RawValue = -m_RawValue;
    }
}
