#include "Runtime/Player/TouchPhaseEmulation.h"

#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"

#include <cmath>
#include <cstring>

// One slot: the public record first, then what the emulation keeps for itself.
struct TouchPhaseEmulation::TouchImpl
{
    Touch touch;
    int pointerId;
    uint32_t lastFrame;
    uint32_t startFrame;
    int nextPhase; // taken over at the next frame; 0 = none

    void clear()
    {
        std::memset(&touch, 0, sizeof(touch));
        touch.fingerId = -1;
        touch.phase = Touch::kCanceled;
        touch.pressure = 1.0f;
        touch.maximumPossiblePressure = 1.0f;
        pointerId = -1;
        lastFrame = 0;
        startFrame = 0;
        nextPhase = 0;
    }
    bool isEmpty() const { return touch.fingerId == -1; }
    static bool isEndPhase(int phase) { return phase == Touch::kEnded || phase == Touch::kCanceled; }
    bool isFinished() const { return !isEmpty() && isEndPhase(touch.phase); }
    bool willBeFinishedNextFrame() const { return !isEmpty() && isEndPhase(nextPhase); }
};

namespace
{
const float kMultitapRadiusCentimetres = 0.4f;
const float kInchesPerCentimetre = 0.393701f;
const int64_t kMultitapMaxDeltaMicroseconds = TouchPhaseEmulation::kMultitapWindowMicroseconds - 1;

// The tap radius follows the first screen the process asked about.
float MultitapRadiusSqr(float dpi)
{
    static const float s_RadiusPixels = dpi * kMultitapRadiusCentimetres * kInchesPerCentimetre;
    static const float s_RadiusSqr = s_RadiusPixels * s_RadiusPixels;
    return s_RadiusSqr;
}

float DistanceSqr(const Vector2f& a, const Vector2f& b)
{
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    return dx * dx + dy * dy;
}

int LowestClearBit(uint32_t mask)
{
    for (int i = 0; i < TouchPhaseEmulation::kMaxTouches; ++i)
        if ((mask & (1u << i)) == 0)
            return i;
    return -1;
}
} // namespace

TouchPhaseEmulation::TouchPhaseEmulation(float dpi, bool singleTouchDevice, bool touchPressureSupported)
    : m_Touches(static_cast<TouchImpl*>(VELTO_MALLOC(kMemInput, sizeof(TouchImpl) * kMaxTouches)))
    , m_FingerIdMask(0)
    , m_Frame(0)
    , m_Dpi(dpi)
    , m_TouchPressureSupported(touchPressureSupported)
    , m_MultiTouchEnabled(!singleTouchDevice)
    , m_SingleTouchDevice(singleTouchDevice)
{
    InitTouches();
}

TouchPhaseEmulation::TouchPhaseEmulation(float dpi, bool singleTouchDevice)
    : TouchPhaseEmulation(dpi, singleTouchDevice, false)
{
}

TouchPhaseEmulation::~TouchPhaseEmulation()
{
    VELTO_FREE(kMemInput, m_Touches);
}

void TouchPhaseEmulation::InitTouches()
{
    for (int i = 0; i < kMaxTouches; ++i)
        m_Touches[i].clear();
    m_FingerIdMask = 0;
    m_Frame = 1;
}

void TouchPhaseEmulation::SetMultiTouchEnabled(bool enabled)
{
    if (!m_SingleTouchDevice)
        m_MultiTouchEnabled = enabled;
}

void TouchPhaseEmulation::AddTouchEvent(int pointerId, float x, float y, int phase, int64_t time, int64_t timeUnit)
{
    if (!m_MultiTouchEnabled && pointerId > 0)
        return;
    const int64_t kMicrosecondsPerSecond = 1000000;
    const int64_t microseconds = timeUnit > kMicrosecondsPerSecond ? time / (timeUnit / kMicrosecondsPerSecond)
                                                                   : time * (kMicrosecondsPerSecond / timeUnit);
    DispatchTouchEvent(pointerId, Vector2f(x, y), phase, microseconds, m_Frame);
}

void TouchPhaseEmulation::PreprocessTouches()
{
    DiscardRedundantTouches();
}

void TouchPhaseEmulation::PostprocessTouches()
{
    ++m_Frame;
    UpdateActiveTouches();
}

int TouchPhaseEmulation::GetTouchCount() const
{
    int count = 0;
    for (int i = 0; i < kMaxTouches; ++i)
        if (!m_Touches[i].isEmpty() && m_Touches[i].lastFrame == m_Frame)
            ++count;
    return count;
}

int TouchPhaseEmulation::GetActiveTouchCount() const
{
    int count = 0;
    for (int i = 0; i < kMaxTouches; ++i)
        if (!m_Touches[i].isEmpty() && !m_Touches[i].isFinished())
            ++count;
    return count;
}

bool TouchPhaseEmulation::GetTouch(int index, Touch& touch) const
{
    int seen = 0;
    for (int i = 0; i < kMaxTouches; ++i)
    {
        if (m_Touches[i].isEmpty() || m_Touches[i].lastFrame != m_Frame)
            continue;
        if (seen++ == index)
        {
            touch = m_Touches[i].touch;
            return true;
        }
    }
    return false;
}

int TouchPhaseEmulation::CalculateTapCount(int64_t time, const Vector2f& position) const
{
    int largest = 0;
    for (int i = 0; i < kMaxTouches; ++i)
    {
        const TouchImpl& slot = m_Touches[i];
        if (!slot.isEmpty() && IsMultitap(slot, time, position) && slot.touch.tapCount > largest)
            largest = slot.touch.tapCount;
    }
    return largest;
}

bool TouchPhaseEmulation::IsMultitap(const TouchImpl& slot, int64_t time, const Vector2f& position) const
{
    return time - slot.touch.timestamp <= kMultitapMaxDeltaMicroseconds
        && DistanceSqr(slot.touch.position, position) < MultitapRadiusSqr(m_Dpi);
}

TouchPhaseEmulation::TouchImpl* TouchPhaseEmulation::AllocateNew()
{
    const int id = LowestClearBit(m_FingerIdMask);
    if (id < 0)
        return nullptr;
    for (int i = 0; i < kMaxTouches; ++i)
    {
        TouchImpl& slot = m_Touches[i];
        if (!slot.isEmpty())
            continue;
        m_FingerIdMask |= 1u << id;
        slot.touch.fingerId = id;
        slot.touch.deltaTime = 0.0f;
        slot.touch.deltaPosition = Vector2f(0.0f, 0.0f);
        slot.nextPhase = 0;
        return &slot;
    }
    return nullptr;
}

void TouchPhaseEmulation::ExpireOld(TouchImpl& slot)
{
    if (slot.isEmpty())
    {
        ErrorString("Trying to expire empty touch slot!");
        return;
    }
    m_FingerIdMask &= ~(1u << slot.touch.fingerId);
    slot.clear();
}

int TouchPhaseEmulation::CompactFingerID(int id)
{
    const int lowest = LowestClearBit(m_FingerIdMask);
    if (lowest < 0 || id < lowest)
        return id;
    m_FingerIdMask |= 1u << lowest;
    m_FingerIdMask &= ~(1u << id);
    return lowest;
}

void TouchPhaseEmulation::FreeExpiredTouches(uint32_t frame, int64_t time)
{
    for (int i = 0; i < kMaxTouches; ++i)
    {
        TouchImpl& slot = m_Touches[i];
        if (!slot.isEmpty() && slot.lastFrame < frame && slot.isFinished()
            && slot.touch.timestamp < time - kMultitapWindowMicroseconds)
            ExpireOld(slot);
    }
}

void TouchPhaseEmulation::DispatchTouchEvent(
    int pointerId, const Vector2f& position, int phase, int64_t time, uint32_t frame)
{
    FreeExpiredTouches(frame, time);

    TouchImpl* chosen = nullptr;
    int baseTapCount = 0;
    for (int i = 0; i < kMaxTouches; ++i)
    {
        TouchImpl& slot = m_Touches[i];
        if (slot.isEmpty() || slot.pointerId != pointerId)
            continue;
        if (slot.isFinished() || slot.willBeFinishedNextFrame())
        {
            if (phase != Touch::kBegan)
                continue;
            if (slot.lastFrame < frame)
                chosen = &slot;
            if (IsMultitap(slot, time, position))
                baseTapCount = slot.touch.tapCount;
        }
        else if (phase != Touch::kBegan)
        {
            if (chosen != nullptr)
                ExpireOld(*chosen);
            chosen = &slot;
        }
    }

    if (chosen == nullptr)
    {
        if (phase != Touch::kBegan)
            return;
        chosen = AllocateNew();
        if (chosen == nullptr)
            return;
    }
    TouchImpl& slot = *chosen;
    Touch& touch = slot.touch;

    if (phase == Touch::kBegan)
    {
        touch.tapCount = baseTapCount;
        slot.pointerId = pointerId;
        touch.phase = Touch::kBegan;
        touch.position = position;
        touch.rawPosition = position;
        slot.startFrame = frame;
        slot.lastFrame = frame;
        touch.timestamp = time;
        touch.pressure = 1.0f;
        touch.maximumPossiblePressure = 1.0f;
        touch.radius = touch.radiusVariance = touch.altitudeAngle = touch.azimuthAngle = 0.0f;
        touch.tapCount = IsMultitap(slot, time, position) ? touch.tapCount + 1 : 1;
        touch.fingerId = CompactFingerID(touch.fingerId);
        return;
    }

    if (TouchImpl::isEndPhase(phase))
    {
        // A touch that began this frame shows its begin first and its end one frame later.
        if (slot.startFrame == frame)
            slot.nextPhase = phase;
        else
            touch.phase = phase;
        if (phase == Touch::kCanceled)
        {
            for (int i = 0; i < kMaxTouches; ++i)
            {
                TouchImpl& other = m_Touches[i];
                if (!other.isEmpty() && !other.isFinished() && !other.willBeFinishedNextFrame())
                    other.nextPhase = Touch::kCanceled;
            }
        }
    }
    else if (phase == Touch::kMoved && touch.phase == Touch::kStationary)
    {
        const float kMoveThresholdPixels = 0.5f;
        if (DistanceSqr(touch.position, position) >= kMoveThresholdPixels * kMoveThresholdPixels)
            touch.phase = Touch::kMoved;
    }

    const float kUnsetPositionEpsilon = 1e-5f;
    if (std::fabs(touch.position.x) > kUnsetPositionEpsilon || std::fabs(touch.position.y) > kUnsetPositionEpsilon)
        touch.deltaPosition = Vector2f(position.x - touch.position.x, position.y - touch.position.y);
    touch.position = position;
    if (touch.timestamp != 0)
        touch.deltaTime = static_cast<float>(time - touch.timestamp) / 1000000.0f;
    touch.timestamp = time;
    slot.lastFrame = frame;
}

void TouchPhaseEmulation::DiscardRedundantTouches()
{
    for (int i = 0; i < kMaxTouches; ++i)
    {
        TouchImpl& tap = m_Touches[i];
        const bool tapOfThisFrame = !tap.isEmpty() && tap.startFrame == m_Frame && tap.lastFrame == m_Frame
            && tap.willBeFinishedNextFrame() && !tap.isFinished();
        if (!tapOfThisFrame)
            continue;
        TouchImpl* follower = nullptr;
        for (int j = 0; j < kMaxTouches && follower == nullptr; ++j)
        {
            TouchImpl& other = m_Touches[j];
            if (j != i && !other.isEmpty() && other.pointerId == tap.pointerId && other.startFrame == m_Frame
                && other.lastFrame == m_Frame && other.touch.tapCount > tap.touch.tapCount
                && IsMultitap(tap, other.touch.timestamp, other.touch.position) && !other.isFinished())
                follower = &other;
        }
        if (follower != nullptr)
        {
            // A quicker tap that the next one continues: only the later touch is shown.
            tap.nextPhase = 0;
            ExpireOld(tap);
            follower->touch.fingerId = CompactFingerID(follower->touch.fingerId);
        }
        else
            tap.touch.fingerId = CompactFingerID(tap.touch.fingerId);
    }
}

void TouchPhaseEmulation::UpdateActiveTouches()
{
    for (int i = 0; i < kMaxTouches; ++i)
    {
        TouchImpl& slot = m_Touches[i];
        if (slot.isEmpty() || slot.isFinished())
            continue;
        if (slot.willBeFinishedNextFrame())
        {
            slot.touch.phase = slot.nextPhase;
            slot.nextPhase = 0;
        }
        else
            slot.touch.phase = Touch::kStationary;
        slot.touch.deltaPosition = Vector2f(0.0f, 0.0f);
        slot.lastFrame = m_Frame;
    }
}
