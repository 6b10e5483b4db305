#include "Modules/Animation/Director/PlayableTypes.h"

void FrameData::Tick(const PlayableTime& current, const PlayableTime& delta)
{
    ++m_FrameID;
    m_LastTime = current;
    // With no tick rate the clock is plain seconds.
    PlayableTime next = { current.time + delta.time, 0, 0 };
    m_CurrentTime = next;
}

ScriptFrameData MakeScriptFrameData(const FrameData& frameData)
{
    ScriptFrameData record = {};
    record.frameID = frameData.m_FrameID;
    record.currentTime = frameData.m_CurrentTime.time;
    record.lastTime = frameData.m_LastTime.time;
    record.timeScale = frameData.m_TimeScale;
    return record;
}
