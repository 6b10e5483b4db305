#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Containers/dynamic_bitset.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Player/InputAxis.h"

#include <atomic>
#include <vector>

// The engine's view of input (context slot 1): which keys and buttons are held, went down or
// up this frame, the mouse, every joystick axis, and the game's virtual axes, which scripts read
// by name. Platform code writes the raw state; ProcessInput turns it into axis values once a
// frame and InputEndFrame clears what belongs to one frame.
class InputManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(InputManager, GlobalGameManager)

    enum
    {
        // Row 0 holds, per axis, the strongest deflection over joysticks 1..11.
        kJoystickRows = 12,
        kJoystickAxes = 28
    };
    typedef std::vector<InputAxis> Axes;

    InputManager(MemLabelIdentifier label, ObjectCreationMode mode);
    ~InputManager() override;

    // Empties the key sets and the axis values.
    void CheckConsistency() override;
    // The default axes in place of the game's.
    void Reset() override;
    DECLARE_OBJECT_SERIALIZE()

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // Builds the key-name map; frees it.
    static void InitializeClass();
    static void CleanupClass();

    // The 18 default axes, replacing the list.
    void MakeDefault();
    // The three interface axes ("Submit" twice, "Cancel").
    static void AddGUIAxes(Axes& axes);

    // ---- keys ----
    void SetKeyState(int key, bool down);
    // Held, or pressed this frame (a press and release inside one frame still reads true).
    bool GetKey(int key) const;
    bool GetKeyDown(int key) const;
    bool GetKeyUp(int key) const;
    bool GetAnyKey() const;
    bool GetAnyKeyThisFrame() const;
    // The lowest key pressed this frame, skipping the any-joystick buttons; false when none.
    bool ConfigureButton(int& key) const;

    // ---- mouse and joysticks ----
    void SetMouseDelta(float x, float y, float scrollX, float scrollY);
    // Component 0 x, 1 y, 2 scroll x, 3 scroll y.
    float GetMouseDelta(int component) const;
    void SetMousePosition(float x, float y);
    float GetMousePositionX() const { return m_MousePosition[0]; }
    float GetMousePositionY() const { return m_MousePosition[1]; }
    // Ignored (and read as 0) outside joysticks 0..11 and axes 0..27.
    void SetJoystickPosition(int joystick, int axis, float value);
    float GetJoystickPosition(int joystick, int axis) const;

    // ---- virtual axes, by name ----
    // The value of largest magnitude among the axes of that name; 0 for none.
    float GetAxis(const char* name) const;
    float GetAxisRaw(const char* name) const;
    bool GetButton(const char* name) const;
    bool GetButtonDown(const char* name) const;
    bool GetButtonUp(const char* name) const;
    bool HasAxisOrButton(const char* name) const;
    Axes& GetAxes() { return m_Axes; }
    const Axes& GetAxes() const { return m_Axes; }

    // ---- frame ----
    void ProcessInput();
    void InputEndFrame();
    void ResetInputAxes();

    // ---- text and quitting ----
    const VeltoStr& GetInputString() const { return m_InputString; }
    void SetInputString(const char* text) { m_InputString = text; }
    const VeltoStr& GetCompositionString() const { return m_CompositionString; }
    void SetCompositionString(const char* text) { m_CompositionString = text; }
    bool GetTextFieldInput() const { return m_TextFieldInput; }
    void SetTextFieldInput(bool input) { m_TextFieldInput = input; }
    bool GetEatKeyPressOnTextFieldFocus() const { return m_EatKeyPressOnTextFieldFocus; }
    void SetEatKeyPressOnTextFieldFocus(bool eat) { m_EatKeyPressOnTextFieldFocus = eat; }
    // 0 automatic, 1 on, 2 off.
    float GetCompositionCursorPosition(int axis) const
    {
        return axis == 0 ? m_CompositionCursorPosition[0] : m_CompositionCursorPosition[1];
    }
    void SetCompositionCursorPosition(float x, float y)
    {
        m_CompositionCursorPosition[0] = x;
        m_CompositionCursorPosition[1] = y;
    }
    bool GetIMESelected() const { return m_IMESelected; }
    int GetIMECompositionMode() const { return m_IMECompositionMode; }
    void SetIMECompositionMode(int mode) { m_IMECompositionMode = mode; }
    bool GetEnableIMEComposition() const;
    // The quit flag is written by the host's own thread (Quit) as well as the main thread.
    bool GetShouldQuit() const { return m_ShouldQuit.load(std::memory_order_acquire); }
    void QuitApplication() { m_ShouldQuit.store(true, std::memory_order_release); }
    void SetShouldQuit(bool quit) { m_ShouldQuit.store(quit, std::memory_order_release); }
    bool GetSimulateMouseWithTouches() const { return m_SimulateMouseWithTouches; }
    void SetSimulateMouseWithTouches(bool simulate) { m_SimulateMouseWithTouches = simulate; }

private:
    // Calls visit(axis) for every axis named name (hash first, then text) until it answers false.
    template<class Visitor>
    void ForEachAxisNamed(const char* name, Visitor visit) const;
    // Whether any of the four buttons of a key axis named name is in keys.
    bool AnyButtonIn(const char* name, const dynamic_bitset& keys) const;

    Axes m_Axes;
    dynamic_bitset m_CurrentKeyState;
    dynamic_bitset m_ThisFrameKeyDown;
    dynamic_bitset m_ThisFrameKeyUp;
    float m_MouseDelta[4];
    float m_MousePosition[2];
    float m_JoystickPositions[kJoystickRows][kJoystickAxes];
    VeltoStr m_InputString;
    VeltoStr m_CompositionString;
    float m_CompositionCursorPosition[2];
    bool m_TextFieldInput;
    bool m_EatKeyPressOnTextFieldFocus;
    int m_IMECompositionMode;
    bool m_IMESelected;
    std::atomic<bool> m_ShouldQuit;
    bool m_SimulateMouseWithTouches;
};

// 3 and 13 become 10; 8 and 127 become 8.
int NormalizeInputCharacter(int character);

// The manager of slot 1; only valid once the settings are loaded.
InputManager& GetInputManager();
// Null while slot 1 holds no input manager.
InputManager* GetInputManagerPtr();
// ResetInputAxes when the manager exists; on focus loss, after a scene load and from scripts.
void ResetInput();
// Nothing to do on this platform.
void ResetInputAfterPause();
void RegisterClass_InputManager();

template<class TransferFunction>
void InputManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Axes, "m_Axes");
    // The interface axes came with version 2.
    if (transfer.IsVersionSmallerOrEqual(1))
        AddGUIAxes(m_Axes);
}
