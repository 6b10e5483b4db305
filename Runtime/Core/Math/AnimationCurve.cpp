#include "Runtime/Core/Math/AnimationCurve.h"

#include <algorithm>

namespace
{
template<class T>
using Coords = TToArray<T>;

template<class T>
bool HasNonFiniteValue(const KeyframeTpl<T>& key)
{
    if (!IsFinite(key.time))
        return true;
    for (int c = 0; c < Coords<T>::CoordinateCount; ++c)
        if (!IsFinite(Coords<T>::Index(key.value, c)))
            return true;
    return false;
}
} // namespace

template<class T>
T HermiteInterpolate(float s, const T& p0, const T& m0, const T& m1, const T& p1)
{
    float s2 = s * s;
    float s3 = s2 * s;
    float a = 2.0f * s3 - 3.0f * s2 + 1.0f;
    float b = s3 - 2.0f * s2 + s;
    float c = s3 - s2;
    float d = -2.0f * s3 + 3.0f * s2;
    T result;
    for (int i = 0; i < Coords<T>::CoordinateCount; ++i)
        Coords<T>::Index(result, i) = a * Coords<T>::Index(p0, i) + b * Coords<T>::Index(m0, i)
            + c * Coords<T>::Index(m1, i) + d * Coords<T>::Index(p1, i);
    return result;
}

template<class T>
T InterpolateKeyframe(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float t)
{
    float d = right.time - left.time;
    if (d != 0.0f)
    {
        T m0, m1;
        for (int i = 0; i < Coords<T>::CoordinateCount; ++i)
        {
            Coords<T>::Index(m0, i) = d * Coords<T>::Index(left.outSlope, i);
            Coords<T>::Index(m1, i) = d * Coords<T>::Index(right.inSlope, i);
        }
        return HermiteInterpolate((t - left.time) / d, left.value, m0, m1, right.value);
    }
    return HermiteInterpolate(0.0f, left.value, ZeroValue<T>(), ZeroValue<T>(), right.value);
}

template<class T>
AnimationCurveTpl<T>::Cache::Cache()
    : index(0)
    , time(std::numeric_limits<float>::infinity())
    , timeEnd(0.0f)
{
    for (T& c : coeff)
        c = ZeroValue<T>();
}

template<class T>
AnimationCurveTpl<T>::AnimationCurveTpl()
    : m_PreInfinity(kInternalClamp)
    , m_PostInfinity(kInternalClamp)
    , m_RotationOrder(math::kOrderDefault)
{
}

template<class T>
bool AnimationCurveTpl<T>::operator==(const AnimationCurveTpl& other) const
{
    if (m_Curve.size() != other.m_Curve.size() || m_PreInfinity != other.m_PreInfinity
        || m_PostInfinity != other.m_PostInfinity || m_RotationOrder != other.m_RotationOrder)
        return false;
    for (size_t k = 0; k < m_Curve.size(); ++k)
    {
        const Keyframe& a = m_Curve[k];
        const Keyframe& b = other.m_Curve[k];
        if (a.time != b.time)
            return false;
        for (int c = 0; c < Coords<T>::CoordinateCount; ++c)
            if (Coords<T>::Index(a.value, c) != Coords<T>::Index(b.value, c)
                || Coords<T>::Index(a.inSlope, c) != Coords<T>::Index(b.inSlope, c)
                || Coords<T>::Index(a.outSlope, c) != Coords<T>::Index(b.outSlope, c))
                return false;
    }
    return true;
}

template<class T>
void AnimationCurveTpl<T>::InvalidateCache()
{
    m_Cache.Invalidate();
    m_ClampCache.Invalidate();
}

template<class T>
T AnimationCurveTpl<T>::EvaluateCache(const Cache& cache, float t)
{
    float x = t - cache.time;
    T result;
    for (int i = 0; i < Coords<T>::CoordinateCount; ++i)
        Coords<T>::Index(result, i) = Coords<T>::Index(cache.coeff[3], i)
            + x
                * (Coords<T>::Index(cache.coeff[2], i)
                    + x * (Coords<T>::Index(cache.coeff[1], i) + x * Coords<T>::Index(cache.coeff[0], i)));
    return result;
}

template<class T>
void AnimationCurveTpl<T>::SetConstantCache(Cache& cache, float time, float timeEnd, const T& value)
{
    cache.time = time;
    cache.timeEnd = timeEnd;
    cache.coeff[0] = ZeroValue<T>();
    cache.coeff[1] = ZeroValue<T>();
    cache.coeff[2] = ZeroValue<T>();
    cache.coeff[3] = value;
}

template<class T>
void AnimationCurveTpl<T>::CalculateCacheData(Cache& cache, int leftIndex, int rightIndex, float timeOffset) const
{
    const Keyframe& left = m_Curve[leftIndex];
    const Keyframe& right = m_Curve[rightIndex];
    cache.index = leftIndex;
    cache.time = left.time + timeOffset;
    cache.timeEnd = right.time + timeOffset;

    float dx = right.time - left.time;
    if (dx < 0.0001f)
        dx = 0.0001f;
    float k = 1.0f / (dx * dx);
    unsigned stepped = CurveStepMask(left, right);
    for (int i = 0; i < Coords<T>::CoordinateCount; ++i)
    {
        float p0 = Coords<T>::Index(left.value, i);
        float dy = Coords<T>::Index(right.value, i) - p0;
        float m0 = Coords<T>::Index(left.outSlope, i);
        float m1 = Coords<T>::Index(right.inSlope, i);
        if (stepped & (1u << i))
        {
            Coords<T>::Index(cache.coeff[0], i) = 0.0f;
            Coords<T>::Index(cache.coeff[1], i) = 0.0f;
            Coords<T>::Index(cache.coeff[2], i) = 0.0f;
        }
        else
        {
            Coords<T>::Index(cache.coeff[0], i) = (m0 * dx + m1 * dx - dy - dy) * k / dx;
            Coords<T>::Index(cache.coeff[1], i) = (dy + dy + dy - m0 * dx - m0 * dx - m1 * dx) * k;
            Coords<T>::Index(cache.coeff[2], i) = m0;
        }
        Coords<T>::Index(cache.coeff[3], i) = p0;
    }
}

template<class T>
void AnimationCurveTpl<T>::FindIndexForSampling(const Cache& cache, float t, int& left, int& right) const
{
    const int n = static_cast<int>(m_Curve.size());
    const int i = cache.index;
    // A hint past the end (keys removed behind the cache's back) is ignored rather than read.
    if (i != -1 && i >= 0 && i < n)
    {
        if (t > m_Curve[i].time)
        {
            for (int j = i + 1; j <= i + 3 && j < n; ++j)
                if (m_Curve[j].time > t)
                {
                    left = j - 1;
                    right = j;
                    return;
                }
        }
        else
        {
            for (int j = i; j >= i - 2 && j >= 0; --j)
                if (t >= m_Curve[j].time)
                {
                    left = j;
                    right = std::min(j + 1, n - 1);
                    return;
                }
        }
    }

    // Upper bound: the first key later than t.
    int lo = 0;
    int count = n;
    while (count > 0)
    {
        int half = count / 2;
        int middle = lo + half;
        if (t < m_Curve[middle].time)
            count = half;
        else
        {
            lo = middle + 1;
            count -= half + 1;
        }
    }
    // A wrapped time that rounds just below the first key still samples the first segment.
    left = std::max(lo - 1, 0);
    right = std::min(lo, n - 1);
}

template<class T>
int AnimationCurveTpl<T>::FindIndex(float t) const
{
    const int n = static_cast<int>(m_Curve.size());
    if (n == 0 || t <= m_Curve[0].time || t >= m_Curve[n - 1].time)
        return -1;
    auto it = std::lower_bound(
        m_Curve.begin(), m_Curve.end(), t, [](const Keyframe& key, float time) { return key.time < time; });
    int i = static_cast<int>(it - m_Curve.begin()) - 1;
    return std::max(0, std::min(i, n - 2));
}

template<class T>
int AnimationCurveTpl<T>::FindIndex(const Cache& cache, float t) const
{
    const int n = static_cast<int>(m_Curve.size());
    const int i = cache.index;
    if (i != -1 && i >= 0 && i < n)
    {
        if (t > m_Curve[i].time)
        {
            if (i + 3 < n)
                for (int j = i; j <= i + 2; ++j)
                    if (t < m_Curve[j + 1].time)
                        return j;
        }
        else if (i >= 3)
        {
            for (int j = i - 1; j >= i - 3; --j)
                if (t > m_Curve[j].time)
                    return j;
        }
    }
    if (n < 2)
        return 0;
    auto it = std::lower_bound(
        m_Curve.begin(), m_Curve.end(), t, [](const Keyframe& key, float time) { return key.time < time; });
    int j = static_cast<int>(it - m_Curve.begin()) - 1;
    return std::max(0, std::min(j, n - 2));
}

template<class T>
float AnimationCurveTpl<T>::WrapTime(float t) const
{
    const int n = static_cast<int>(m_Curve.size());
    if (n == 0)
        return t;
    float first = m_Curve[0].time;
    float last = m_Curve[n - 1].time;
    int mode;
    if (t < first)
        mode = m_PreInfinity;
    else if (t > last)
        mode = m_PostInfinity;
    else
        return t;

    if (mode == kInternalClamp)
        return t < first ? first : last;
    if (mode == kInternalPingPong)
        return PingPong(t, first, last);
    return Repeat(t, first, last);
}

template<class T>
std::pair<float, float> AnimationCurveTpl<T>::GetRange() const
{
    if (m_Curve.size() == 0)
        return std::make_pair(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity());
    return std::make_pair(m_Curve[0].time, m_Curve[m_Curve.size() - 1].time);
}

template<class T>
T AnimationCurveTpl<T>::EvaluateUncached(float t) const
{
    const int n = static_cast<int>(m_Curve.size());
    if (n == 0)
        return ZeroValue<T>();
    if (n == 1)
        return m_Curve[0].value;

    float w = WrapTime(t);
    int leftIndex, rightIndex;
    FindIndexForSampling(m_Cache, w, leftIndex, rightIndex);
    const Keyframe& left = m_Curve[leftIndex];
    const Keyframe& right = m_Curve[rightIndex];

    float d = right.time - left.time;
    float s = 0.0f;
    T m0 = ZeroValue<T>();
    T m1 = ZeroValue<T>();
    if (d != 0.0f)
    {
        s = (w - left.time) / d;
        for (int i = 0; i < Coords<T>::CoordinateCount; ++i)
        {
            Coords<T>::Index(m0, i) = d * Coords<T>::Index(left.outSlope, i);
            Coords<T>::Index(m1, i) = d * Coords<T>::Index(right.inSlope, i);
        }
    }
    T value = HermiteInterpolate(s, left.value, m0, m1, right.value);

    unsigned stepped = CurveStepMask(left, right);
    for (int i = 0; i < Coords<T>::CoordinateCount; ++i)
        if (stepped & (1u << i))
            Coords<T>::Index(value, i) = Coords<T>::Index(left.value, i);
    return value;
}

template<class T>
void AnimationCurveTpl<T>::EvaluateWithoutCache(float t, T& out) const
{
    out = EvaluateUncached(t);
}

template<class T>
T AnimationCurveTpl<T>::Evaluate(float t)
{
    const int n = static_cast<int>(m_Curve.size());
    if (n == 1)
        return m_Curve[0].value;
    if (t >= m_Cache.time && t < m_Cache.timeEnd)
        return EvaluateCache(m_Cache, t);
    if (n == 0)
        return ZeroValue<T>();

    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    int leftIndex, rightIndex;
    if (t >= last)
    {
        if (m_PostInfinity == kInternalClamp)
        {
            SetConstantCache(m_Cache, last, std::numeric_limits<float>::infinity(), m_Curve[n - 1].value);
            return EvaluateCache(m_Cache, t);
        }
        if (m_PostInfinity != kInternalRepeat)
            return EvaluateUncached(t);
        float w = Clamp(Repeat(t, first, last), first, last);
        FindIndexForSampling(m_Cache, w, leftIndex, rightIndex);
        CalculateCacheData(m_Cache, leftIndex, rightIndex, t - w);
        return EvaluateCache(m_Cache, t);
    }
    if (t < first)
    {
        if (m_PreInfinity == kInternalClamp)
        {
            SetConstantCache(m_Cache, t - 1000.0f, first, m_Curve[0].value);
            return EvaluateCache(m_Cache, t);
        }
        if (m_PreInfinity != kInternalRepeat)
            return EvaluateUncached(t);
        float w = Repeat(t, first, last);
        FindIndexForSampling(m_Cache, w, leftIndex, rightIndex);
        CalculateCacheData(m_Cache, leftIndex, rightIndex, t - w);
        return EvaluateCache(m_Cache, t);
    }

    FindIndexForSampling(m_Cache, t, leftIndex, rightIndex);
    CalculateCacheData(m_Cache, leftIndex, rightIndex, 0.0f);
    return EvaluateCache(m_Cache, t);
}

template<class T>
T AnimationCurveTpl<T>::EvaluateClamp(float t)
{
    const int n = static_cast<int>(m_Curve.size());
    if (n == 0)
        return ZeroValue<T>();
    if (n == 1)
        return m_Curve[0].value;
    if (t >= m_ClampCache.time && t < m_ClampCache.timeEnd)
        return EvaluateCache(m_ClampCache, t);

    const float first = m_Curve[0].time;
    const float last = m_Curve[n - 1].time;
    if (t > last)
        SetConstantCache(m_ClampCache, last, std::numeric_limits<float>::infinity(), m_Curve[n - 1].value);
    else if (t < first)
        SetConstantCache(m_ClampCache, t - 1000.0f, first, m_Curve[0].value);
    else
    {
        int leftIndex, rightIndex;
        FindIndexForSampling(m_ClampCache, t, leftIndex, rightIndex);
        CalculateCacheData(m_ClampCache, leftIndex, rightIndex, 0.0f);
    }
    return EvaluateCache(m_ClampCache, t);
}

template<class T>
int AnimationCurveTpl<T>::AddKey(const Keyframe& key)
{
    InvalidateCache();
    auto it = std::lower_bound(
        m_Curve.begin(), m_Curve.end(), key.time, [](const Keyframe& k, float time) { return k.time < time; });
    // An equal time, or a NaN time that compares with nothing, is refused.
    if (it != m_Curve.end() && !(key.time < it->time))
        return -1;
    int index = static_cast<int>(it - m_Curve.begin());
    m_Curve.insert(it, &key, &key + 1);
    return index;
}

template<class T>
void AnimationCurveTpl<T>::RemoveKeys(iterator first, iterator last)
{
    InvalidateCache();
    m_Curve.erase(first, last);
}

template<class T>
void AnimationCurveTpl<T>::Assign(const Keyframe* first, const Keyframe* last)
{
    m_Curve.assign(first, last);
    StripInvalidKeys();
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::StripInvalidKeys()
{
    size_t kept = 0;
    for (size_t i = 0; i < m_Curve.size(); ++i)
        if (!HasNonFiniteValue(m_Curve[i]))
            m_Curve[kept++] = m_Curve[i];
    if (kept != m_Curve.size())
        m_Curve.erase(m_Curve.begin() + kept, m_Curve.end());
}

template<class T>
int AnimationCurveTpl<T>::PublicToInternal(int mode)
{
    switch (mode)
    {
    case kWrapModeDefault:
        return kInternalDefault;
    case kWrapModeLoop:
        return kInternalRepeat;
    case kWrapModePingPong:
        return kInternalPingPong;
    default:
        return kInternalClamp; // once, clamp forever and anything unknown
    }
}

template<class T>
int AnimationCurveTpl<T>::InternalToPublic(int mode)
{
    switch (mode)
    {
    case kInternalRepeat:
        return kWrapModeLoop;
    case kInternalPingPong:
        return kWrapModePingPong;
    case kInternalDefault:
        return kWrapModeDefault;
    default:
        return kWrapModeClampForever;
    }
}

template<class T>
void AnimationCurveTpl<T>::SetPreInfinity(int mode)
{
    m_PreInfinity = PublicToInternal(mode);
    InvalidateCache();
}

template<class T>
void AnimationCurveTpl<T>::SetPostInfinity(int mode)
{
    m_PostInfinity = PublicToInternal(mode);
    InvalidateCache();
}

template class AnimationCurveTpl<float>;
template class AnimationCurveTpl<Vector3f>;
template class AnimationCurveTpl<Quaternionf>;
template float HermiteInterpolate<float>(float, const float&, const float&, const float&, const float&);
template Vector3f HermiteInterpolate<Vector3f>(
    float, const Vector3f&, const Vector3f&, const Vector3f&, const Vector3f&);
template Quaternionf HermiteInterpolate<Quaternionf>(
    float, const Quaternionf&, const Quaternionf&, const Quaternionf&, const Quaternionf&);
template float InterpolateKeyframe<float>(const KeyframeTpl<float>&, const KeyframeTpl<float>&, float);
template Vector3f InterpolateKeyframe<Vector3f>(const KeyframeTpl<Vector3f>&, const KeyframeTpl<Vector3f>&, float);
template Quaternionf InterpolateKeyframe<Quaternionf>(
    const KeyframeTpl<Quaternionf>&, const KeyframeTpl<Quaternionf>&, float);
