#pragma once

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace gamepad
{
class IGamepad;
class IGamepadManager;
} // namespace gamepad
class GamepadCallback;

// Up to three gamepads through the gamepad client library. Each open pad has a reader thread that
// blocks on the pad's events and keeps its buttons and axes under the slot's lock; once per frame
// the main thread copies what changed into the input manager.
class ZRKGamepad
{
public:
    enum
    {
        kSlotCount = 3,
        kButtonCount = 20,
        kAxisCount = 28
    };

    class GamepadThread
    {
    public:
        GamepadThread();
        ~GamepadThread();
        GamepadThread(const GamepadThread&) = delete;
        GamepadThread& operator=(const GamepadThread&) = delete;

        void SetUp(gamepad::IGamepadManager* manager, int index);
        // Opens the slot's pad when the library reports one (main thread).
        void Scan();
        // Stops the reader and releases the pad.
        void Reset();
        // Copies what changed into the input manager as joystick firstJoystick + index.
        void UpdateMainThread(int firstJoystick);
        float TransformAxisValue(int axisCode, float value) const;
        bool IsRunning() const { return m_Running.load(); }
        const std::string& GetName() const { return m_Name; }
        void Lock() { m_Lock.Lock(); }
        void Unlock() { m_Lock.Unlock(); }

        // One event as the reader applies it (under the lock).
        void ApplyEvent(int type, int code, int value);
        // The axis transform of an engine axis: value x scale + offset.
        float GetAxisScale(int axis) const { return m_AxisTransforms[axis].scale; }
        float GetAxisOffset(int axis) const { return m_AxisTransforms[axis].offset; }

    private:
        struct AxisTransform
        {
            float scale;
            float offset;
        };

        static void* ThreadUpdate(void* slot);
        void ReadAxisRanges();

        gamepad::IGamepad* m_Device;
        gamepad::IGamepadManager* m_Manager;
        int m_Index;
        bool m_ButtonStates[kButtonCount];
        float m_AxisValues[kAxisCount];
        uint32_t m_ChangedButtons;
        uint32_t m_ChangedAxes;
        std::string m_Name;
        AxisTransform m_AxisTransforms[kAxisCount];
        Mutex m_Lock;
        Thread m_Thread;
        std::atomic<bool> m_Running;
    };

    ZRKGamepad();
    ~ZRKGamepad();
    ZRKGamepad(const ZRKGamepad&) = delete;
    ZRKGamepad& operator=(const ZRKGamepad&) = delete;

    // Asks for a new scan of the slots (from the library's thread).
    void Scan() { m_ScanRequested.store(true); }
    void Update(int firstJoystick);
    void GetJoystickNames(std::vector<std::string>& names) const;
    void ResetAll();
    bool HasManager() const { return m_Manager != nullptr; }
    GamepadThread& GetSlot(int index) { return m_Slots[index]; }

private:
    gamepad::IGamepadManager* m_Manager;
    GamepadCallback* m_Callback;
    std::atomic<bool> m_ScanRequested;
    GamepadThread m_Slots[kSlotCount];
};
