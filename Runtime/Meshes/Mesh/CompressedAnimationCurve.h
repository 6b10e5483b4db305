#pragma once

#include "Runtime/Core/Containers/VeltoStr.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Meshes/Mesh/PackedBitVector.h"

// A rotation curve of an animation clip in packed form: key times in hundredths of a second as
// deltas, values as 32-bit quaternions, slopes at 6 bits.
class CompressedAnimationCurve
{
public:
    // Curve is any record with a path string and an AnimationCurveQuat named curve.
    template<class QuaternionCurve>
    void CompressQuatCurve(const QuaternionCurve& source)
    {
        CompressKeys(source.curve);
        m_Path = source.path;
    }
    template<class QuaternionCurve>
    void DecompressQuatCurve(QuaternionCurve& target) const
    {
        DecompressKeys(target.curve);
        target.path = m_Path;
    }

    void CompressTimeKeys(const AnimationCurveQuat& curve);
    // Fills the times of the curve's keys, which must already number m_Times' count.
    void DecompressTimeKeys(AnimationCurveQuat& curve) const;

    const PackedIntVector& GetTimes() const { return m_Times; }
    const PackedFloatVector& GetSlopes() const { return m_Slopes; }

    static const char* GetTypeString() { return "CompressedAnimationCurve"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Path, "m_Path");
        transfer.Align();
        transfer.Transfer(m_Times, "m_Times");
        transfer.Transfer(m_Values, "m_Values");
        transfer.Transfer(m_Slopes, "m_Slopes");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
    }

private:
    void CompressKeys(const AnimationCurveQuat& curve);
    void DecompressKeys(AnimationCurveQuat& curve) const;

    PackedIntVector m_Times;
    PackedQuatVector m_Values;
    PackedFloatVector m_Slopes;
    int m_PreInfinity = 0;
    int m_PostInfinity = 0;
    VeltoStr m_Path;
};
