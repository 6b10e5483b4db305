#pragma once

#include "Runtime/Objects/ObjectModel/PPtr.h"

class AnimationClip;

// The editable settings of a clip that its run-time constant carries: the range played, the
// root-motion offsets and the loop and bake options, plus an optional additive reference pose taken
// from another clip.
struct AnimationClipSettings
{
    PPtr<AnimationClip> m_AdditiveReferencePoseClip;
    float m_AdditiveReferencePoseTime = 0.0f;
    float m_StartTime = 0.0f;
    float m_StopTime = 1.0f;
    float m_OrientationOffsetY = 0.0f;
    float m_Level = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_HasAdditiveReferencePose = false;
    bool m_LoopTime = false;
    bool m_LoopBlend = false;
    bool m_LoopBlendOrientation = false;
    bool m_LoopBlendPositionY = false;
    bool m_LoopBlendPositionXZ = false;
    bool m_KeepOriginalOrientation = false;
    bool m_KeepOriginalPositionY = true;
    bool m_KeepOriginalPositionXZ = false;
    bool m_HeightFromFeet = false;
    bool m_Mirror = false;
};
