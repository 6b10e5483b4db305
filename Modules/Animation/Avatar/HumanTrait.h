#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"

#include <vector>

class Avatar;

// The script-facing catalogue of the humanoid model: body bones and muscles, then the left hand's,
// then the right hand's, numbered end to end (54 bones, 92 muscles).
class HumanTrait
{
public:
    struct Body
    {
        static int GetBoneCount() { return 24; }
        static int GetMuscleCount() { return 52; }
        static VeltoStr GetBoneName(int i);
        static VeltoStr GetMuscleName(int i);
    };
    struct LeftFinger
    {
        static int GetBoneCount() { return 15; }
        static int GetMuscleCount() { return 20; }
        static bool IsLeftHand() { return true; }
        static VeltoStr GetBoneName(int i) { return GetFingerName(i, true); }
        static VeltoStr GetMuscleName(int i) { return GetFingerMuscleName(i, true); }
    };
    struct RightFinger
    {
        static int GetBoneCount() { return 15; }
        static int GetMuscleCount() { return 20; }
        static bool IsLeftHand() { return false; }
        static VeltoStr GetBoneName(int i) { return GetFingerName(i, false); }
        static VeltoStr GetMuscleName(int i) { return GetFingerMuscleName(i, false); }
    };

    static const int kBoneCount = 54;
    static const int kMuscleCount = 92;

    // "Left " or "Right ", the finger and the phalange (or finger DoF); the prefix alone outside the
    // hand's range.
    static VeltoStr GetFingerName(int i, bool left);
    static VeltoStr GetFingerMuscleName(int i, bool left);

    static int MuscleFromBone(int bone, int axis);
    static int BoneFromMuscle(int muscle);
    static int GetParent(int bone);
    static bool RequiredBone(int bone);
    static int RequiredBoneCount();
    // Degrees, from the default joint frame of the muscle's bone; 0 outside 0 to 91.
    static float GetMuscleDefaultMin(int muscle);
    static float GetMuscleDefaultMax(int muscle);

    // The human-skeleton node of a bone (body or finger) on a humanoid avatar, or -1.
    static int GetBoneId(const Avatar& avatar, int id);
    // The collider of a body bone (0 to 23) on a humanoid avatar, or -1 (false).
    static bool HasCollider(const Avatar& avatar, int id);
    static int GetColliderId(const Avatar& avatar, int id);

    // The name of a bone of the whole numbering (body, left hand, right hand), at any time.
    static VeltoStr GetBoneNameOf(int bone);
    static VeltoStr GetMuscleNameOf(int muscle);
    // Valid between InitializeClass and CleanupClass.
    static std::vector<VeltoStr> GetBoneName();
    static std::vector<VeltoStr> GetMuscleName();
    static void InitializeClass();
    static void CleanupClass();

private:
    static std::vector<VeltoStr>* s_BoneName;
    static std::vector<VeltoStr>* s_MuscleName;
};
