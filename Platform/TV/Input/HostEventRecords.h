#pragma once

#include "Platform/TV/Host/HostSDL.h"

#include <cstdint>
#include <cstring>

// The byte layout of the host's input events: each field at its fixed offset, little-endian, in
// one host event record. Readers for the input layer, builders for whoever feeds the queue (the
// engine's own recentre request, tests, benchmarks).
namespace HostEventRecords
{
enum Offset
{
    kKeySymbol = 8, // int32
    kMotionX = 4, // uint16
    kMotionY = 6, // uint16, grows downwards
    kMotionMoveX = 8, // int16
    kMotionMoveY = 10, // int16
    kHand1State = 2, // int16; 2 or 4 = pressed
    kHand1X = 4, // int16, on a 1920x1080 frame
    kHand1Y = 6,
    kHand1Valid = 12, // byte
    kHand2State = 14,
    kHand2X = 16,
    kHand2Y = 18,
    kHand2Valid = 24,
    kRawTouchState = 4, // int32; 2 released, 3 moved
    kRawTouchX = 8, // int16, 0..1024
    kRawTouchY = 10,
    kSensorKind = 1, // byte; 2 accelerometer, 3 gyroscope
    // The two host pointers of a sensor event, each in a slot wide enough for a 64-bit pointer.
    kSensorValues = 8, // three floats
    kSensorExtra = 16,
    kRecentreCode = 4 // int32; only 0 asks for a recentre
};

template<typename T>
inline T Read(const HostSDL::Event& event, int offset)
{
    T value;
    std::memcpy(&value, event.bytes + offset, sizeof(T));
    return value;
}

template<typename T>
inline void Write(HostSDL::Event& event, int offset, T value)
{
    std::memcpy(event.bytes + offset, &value, sizeof(T));
}

inline HostSDL::Event MakeEvent(uint8_t type)
{
    HostSDL::Event event;
    std::memset(event.bytes, 0, sizeof(event.bytes));
    event.bytes[0] = type;
    return event;
}

inline HostSDL::Event MakeKey(bool down, int32_t symbol)
{
    HostSDL::Event event = MakeEvent(down ? HostSDL::kEventKeyDown : HostSDL::kEventKeyUp);
    Write<int32_t>(event, kKeySymbol, symbol);
    return event;
}

inline HostSDL::Event MakeMotion(uint16_t x, uint16_t y, int16_t moveX, int16_t moveY)
{
    HostSDL::Event event = MakeEvent(HostSDL::kEventMouseMotion);
    Write<uint16_t>(event, kMotionX, x);
    Write<uint16_t>(event, kMotionY, y);
    Write<int16_t>(event, kMotionMoveX, moveX);
    Write<int16_t>(event, kMotionMoveY, moveY);
    return event;
}

inline HostSDL::Event MakeRawTouch(int32_t state, int16_t x, int16_t y)
{
    HostSDL::Event event = MakeEvent(HostSDL::kEventRawTouch);
    Write<int32_t>(event, kRawTouchState, state);
    Write<int16_t>(event, kRawTouchX, x);
    Write<int16_t>(event, kRawTouchY, y);
    return event;
}

struct Hand
{
    int16_t state;
    int16_t x;
    int16_t y;
    bool valid;
};

inline HostSDL::Event MakeTwoHand(const Hand& first, const Hand& second)
{
    HostSDL::Event event = MakeEvent(HostSDL::kEventTwoHand);
    Write<int16_t>(event, kHand1State, first.state);
    Write<int16_t>(event, kHand1X, first.x);
    Write<int16_t>(event, kHand1Y, first.y);
    event.bytes[kHand1Valid] = first.valid ? 1 : 0;
    Write<int16_t>(event, kHand2State, second.state);
    Write<int16_t>(event, kHand2X, second.x);
    Write<int16_t>(event, kHand2Y, second.y);
    event.bytes[kHand2Valid] = second.valid ? 1 : 0;
    return event;
}

// values points at three floats; both pointers stay the sender's until the host releases them.
inline HostSDL::Event MakeSensor(uint8_t kind, const float* values, const void* extra)
{
    HostSDL::Event event = MakeEvent(HostSDL::kEventSensor);
    event.bytes[kSensorKind] = kind;
    Write<const void*>(event, kSensorValues, values);
    Write<const void*>(event, kSensorExtra, extra);
    return event;
}

inline HostSDL::Event MakeRecentre(int32_t code)
{
    HostSDL::Event event = MakeEvent(HostSDL::kEventCursorRecentre);
    Write<int32_t>(event, kRecentreCode, code);
    return event;
}
} // namespace HostEventRecords
