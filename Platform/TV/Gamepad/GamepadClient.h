#pragma once

#include <cstdint>
#include <pthread.h>

// The TV maker's gamepad client library as both sides see it: the library
// "libVukClientGamepad.so" implements these classes and exports the C functions below; the engine
// opens it at run time and calls it only through the virtual functions, so nothing binds at link
// time. This machine has no gamepads: the library plays pads that a test script describes.

// The library's callback base: a lock for the owner's use and the call the library makes, from a
// thread of its own, when pads come or go.
class OCICallback
{
public:
    OCICallback() { pthread_mutex_init(&m_Mutex, nullptr); }
    virtual ~OCICallback() { pthread_mutex_destroy(&m_Mutex); }
    OCICallback(const OCICallback&) = delete;
    OCICallback& operator=(const OCICallback&) = delete;
    virtual int t_OnCallback(int event, void* data1, void* data2, void* data3) = 0;

protected:
    pthread_mutex_t m_Mutex;
};

namespace gamepad
{
class CGamepadCallback : public OCICallback
{
};

// Up to 524 bytes; the pad's name is a NUL-terminated string at byte 256.
struct GamepadInfo
{
    enum
    {
        kNameOffset = 256,
        kSize = 524
    };
    char bytes[kSize];
};

enum EventType
{
    kEventButton = 1, // any other type is an axis
    kEventAxis = 3
};

struct GamepadEvent
{
    int32_t time; // not used by the engine
    int32_t type;
    int32_t code;
    int32_t value;
};

class IGamepad
{
public:
    virtual int GetId() = 0;
    // 0 when an event was read. Blocks until one arrives or a short time has passed.
    virtual int ReadEvent(GamepadEvent* event) = 0;
    // 0 when the pad has the axis.
    virtual int GetAxisRange(int axisCode, int* minimum, int* maximum) = 0;

protected:
    virtual ~IGamepad() { }
};

class IGamepadManager
{
public:
    // 0 when a pad with the index is present; fills the info record.
    virtual int GetDeviceInfo(GamepadInfo* info, bool* connected, int index) = 0;
    virtual IGamepad* OpenDevice(GamepadInfo* info) = 0;
    virtual void ReleaseDevice(int id) = 0;
    virtual void RegisterCallback(CGamepadCallback* callback) = 0;
    virtual void UnregisterCallback(CGamepadCallback* callback) = 0;

protected:
    virtual ~IGamepadManager() { }
};

// What a test scripts: which pads are there, their axes and the events they send.
class IGamepadScript
{
public:
    // Back to no pads, no callbacks, a library that starts.
    virtual void Reset() = 0;
    virtual void SetStartFails(bool fails) = 0;
    // A pad appears at the index (0..2) with its name; the registered callbacks hear of it.
    virtual void Connect(int index, const char* name) = 0;
    // The pad at the index goes away; its reads fail from now on; the callbacks hear of it.
    virtual void Disconnect(int index) = 0;
    // The range the pad reports for the axis code; without one the axis is absent.
    virtual void SetAxisRange(int index, int axisCode, int minimum, int maximum) = 0;
    virtual void SendEvent(int index, int type, int code, int value) = 0;
    // Waits (up to a second) until the pad's reader took every sent event and came back for
    // more; false when it did not.
    virtual bool WaitUntilRead(int index) = 0;
    // Pads opened and not released.
    virtual int GetOpenPadCount() = 0;

protected:
    virtual ~IGamepadScript() { }
};
} // namespace gamepad

// The library's exports, looked up by name.
typedef int (*GamepadCreateFunction)();
typedef void (*GamepadDestroyFunction)();
typedef gamepad::IGamepadManager* (*GamepadGetManagerFunction)();
typedef gamepad::IGamepadScript* (*GamepadGetScriptFunction)();
