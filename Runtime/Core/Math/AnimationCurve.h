#pragma once

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/RotationOrder.h"
#include "Runtime/Core/Math/Vector3.h"

#include <limits>
#include <utility>

// Component access that lets one curve body serve float, Vector3f and Quaternionf.
template<class T>
struct TToArray;

template<>
struct TToArray<float>
{
    enum
    {
        CoordinateCount = 1
    };
    static float& Index(float& v, int) { return v; }
    static float Index(const float& v, int) { return v; }
};

template<>
struct TToArray<Vector3f>
{
    enum
    {
        CoordinateCount = 3
    };
    static float& Index(Vector3f& v, int i) { return v[i]; }
    static float Index(const Vector3f& v, int i) { return v[i]; }
};

template<>
struct TToArray<Quaternionf>
{
    enum
    {
        CoordinateCount = 4
    };
    static float& Index(Quaternionf& v, int i) { return v[i]; }
    static float Index(const Quaternionf& v, int i) { return v[i]; }
};

template<class T>
inline T ZeroValue()
{
    T v;
    for (int i = 0; i < TToArray<T>::CoordinateCount; ++i)
        TToArray<T>::Index(v, i) = 0.0f;
    return v;
}

// A slope of +infinity marks a stepped segment.
inline bool IsStepSlope(float slope)
{
    return slope > std::numeric_limits<float>::max();
}

template<class T>
struct KeyframeTpl;

// Bit c set when component c of the segment from left to right is stepped. A quaternion steps as a
// whole, since stepping some of its components would give an unrelated rotation.
template<class T>
unsigned CurveStepMask(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right)
{
    unsigned mask = 0;
    for (int c = 0; c < TToArray<T>::CoordinateCount; ++c)
        if (IsStepSlope(TToArray<T>::Index(left.outSlope, c)) || IsStepSlope(TToArray<T>::Index(right.inSlope, c)))
            mask |= 1u << c;
    return mask;
}

template<>
inline unsigned CurveStepMask<Quaternionf>(const KeyframeTpl<Quaternionf>& left, const KeyframeTpl<Quaternionf>& right);

template<class T>
struct KeyframeTpl
{
    float time;
    T value;
    T inSlope;
    T outSlope;

    KeyframeTpl()
        : time(0.0f)
        , value(ZeroValue<T>())
        , inSlope(ZeroValue<T>())
        , outSlope(ZeroValue<T>())
    {
    }
    KeyframeTpl(float t, const T& v)
        : time(t)
        , value(v)
        , inSlope(ZeroValue<T>())
        , outSlope(ZeroValue<T>())
    {
    }

    static const char* GetTypeString() { return "Keyframe"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(time, "time");
        transfer.Transfer(value, "value");
        transfer.Transfer(inSlope, "inSlope");
        transfer.Transfer(outSlope, "outSlope");
    }
};

template<>
inline unsigned CurveStepMask<Quaternionf>(const KeyframeTpl<Quaternionf>& left, const KeyframeTpl<Quaternionf>& right)
{
    for (int c = 0; c < 4; ++c)
        if (IsStepSlope(left.outSlope[c]) || IsStepSlope(right.inSlope[c]))
            return 0xFu;
    return 0;
}

// Public wrap modes as scripts see them; stored in an internal form (see AnimationCurveTpl).
enum WrapMode
{
    kWrapModeDefault = 0,
    kWrapModeOnce = 1,
    kWrapModeLoop = 2,
    kWrapModePingPong = 4,
    kWrapModeClampForever = 8
};

// Keyframed Hermite curve over float, Vector3f or Quaternionf. Two caches hold the polynomial of the
// segment evaluated last, so slowly advancing evaluation costs one range test and one cubic. Evaluation
// writes the caches: one curve must not be evaluated from two threads at once.
template<class T>
class AnimationCurveTpl
{
public:
    typedef KeyframeTpl<T> Keyframe;
    typedef dynamic_array<Keyframe> KeyframeContainer;
    typedef typename KeyframeContainer::iterator iterator;
    typedef typename KeyframeContainer::const_iterator const_iterator;

    // Internal wrap values.
    enum
    {
        kInternalPingPong = 0,
        kInternalRepeat = 1,
        kInternalClamp = 2,
        kInternalDefault = 3
    };

    struct Cache
    {
        int index;
        float time;
        float timeEnd;
        T coeff[4]; // cubic, quadratic, linear, constant in (t - time)

        Cache();
        void Invalidate()
        {
            index = 0;
            time = std::numeric_limits<float>::infinity();
        }
    };

    AnimationCurveTpl();

    bool operator==(const AnimationCurveTpl& other) const;
    bool operator!=(const AnimationCurveTpl& other) const { return !(*this == other); }

    void InvalidateCache();

    T Evaluate(float t);
    // Requires at least one key; an empty curve gives zero.
    T EvaluateClamp(float t);
    void EvaluateWithoutCache(float t, T& out) const;
    T EvaluateWithoutCache(float t) const
    {
        T out;
        EvaluateWithoutCache(t, out);
        return out;
    }

    float WrapTime(float t) const;
    int FindIndex(float t) const;
    int FindIndex(const Cache& cache, float t) const;
    void FindIndexForSampling(const Cache& cache, float t, int& left, int& right) const;
    void CalculateCacheData(Cache& cache, int left, int right, float timeOffset) const;

    // (first key time, last key time); (+infinity, -infinity) when empty.
    std::pair<float, float> GetRange() const;

    // The index of the new key, or -1 when a key already has that time.
    int AddKey(const Keyframe& key);
    void RemoveKeys(iterator first, iterator last);
    void RemoveKeys(int first, int last) { RemoveKeys(begin() + first, begin() + last); }
    void Assign(const Keyframe* first, const Keyframe* last);
    void Assign(const Keyframe& key) { Assign(&key, &key + 1); }
    void ResizeUninitialized(int count) { m_Curve.resize_uninitialized(count, false); }
    void StripInvalidKeys();

    void SetPreInfinity(int publicWrapMode);
    void SetPostInfinity(int publicWrapMode);
    int GetPreInfinity() const { return InternalToPublic(m_PreInfinity); }
    int GetPostInfinity() const { return InternalToPublic(m_PostInfinity); }
    int GetPreInfinityInternal() const { return m_PreInfinity; }
    int GetPostInfinityInternal() const { return m_PostInfinity; }

    math::RotationOrder GetRotationOrder() const { return static_cast<math::RotationOrder>(m_RotationOrder); }
    void SetRotationOrder(math::RotationOrder order) { m_RotationOrder = order; }

    int GetKeyCount() const { return static_cast<int>(m_Curve.size()); }
    Keyframe& GetKey(int i) { return m_Curve[i]; }
    const Keyframe& GetKey(int i) const { return m_Curve[i]; }
    iterator begin() { return m_Curve.begin(); }
    iterator end() { return m_Curve.end(); }
    const_iterator begin() const { return m_Curve.begin(); }
    const_iterator end() const { return m_Curve.end(); }
    // Code that writes keys directly must call InvalidateCache afterwards.
    KeyframeContainer& GetKeys() { return m_Curve; }
    const KeyframeContainer& GetKeys() const { return m_Curve; }

    const Cache& GetCache() const { return m_Cache; }
    const Cache& GetClampCache() const { return m_ClampCache; }

    static int PublicToInternal(int publicWrapMode);
    static int InternalToPublic(int internalWrapMode);

    static const char* GetTypeString() { return "AnimationCurve"; }

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_Curve, "m_Curve");
        transfer.Transfer(m_PreInfinity, "m_PreInfinity");
        transfer.Transfer(m_PostInfinity, "m_PostInfinity");
        transfer.Transfer(m_RotationOrder, "m_RotationOrder");
        if (transfer.IsReading())
            InvalidateCache();
    }

private:
    static T EvaluateCache(const Cache& cache, float t);
    static void SetConstantCache(Cache& cache, float time, float timeEnd, const T& value);
    T EvaluateUncached(float t) const;

    Cache m_Cache;
    Cache m_ClampCache;
    KeyframeContainer m_Curve;
    int m_PreInfinity;
    int m_PostInfinity;
    int m_RotationOrder;
};

typedef AnimationCurveTpl<float> AnimationCurve;
typedef AnimationCurveTpl<float> AnimationCurveBase;
typedef AnimationCurveTpl<Vector3f> AnimationCurveVec3;
typedef AnimationCurveTpl<Quaternionf> AnimationCurveQuat;
typedef KeyframeTpl<float> Keyframe;

// (2s^3 - 3s^2 + 1) p0 + (s^3 - 2s^2 + s) m0 + (s^3 - s^2) m1 + (-2s^3 + 3s^2) p1, per component.
template<class T>
T HermiteInterpolate(float s, const T& p0, const T& m0, const T& m1, const T& p1);

// Hermite blend of two keys at time t, without step handling.
template<class T>
T InterpolateKeyframe(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float t);

extern template class AnimationCurveTpl<float>;
extern template class AnimationCurveTpl<Vector3f>;
extern template class AnimationCurveTpl<Quaternionf>;
extern template float HermiteInterpolate<float>(float, const float&, const float&, const float&, const float&);
extern template Vector3f HermiteInterpolate<Vector3f>(
    float, const Vector3f&, const Vector3f&, const Vector3f&, const Vector3f&);
extern template Quaternionf HermiteInterpolate<Quaternionf>(
    float, const Quaternionf&, const Quaternionf&, const Quaternionf&, const Quaternionf&);
extern template float InterpolateKeyframe<float>(const KeyframeTpl<float>&, const KeyframeTpl<float>&, float);
extern template Vector3f InterpolateKeyframe<Vector3f>(
    const KeyframeTpl<Vector3f>&, const KeyframeTpl<Vector3f>&, float);
extern template Quaternionf InterpolateKeyframe<Quaternionf>(
    const KeyframeTpl<Quaternionf>&, const KeyframeTpl<Quaternionf>&, float);
