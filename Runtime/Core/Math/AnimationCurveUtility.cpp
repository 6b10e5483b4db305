#include "Runtime/Core/Math/AnimationCurveUtility.h"

#include "Runtime/Core/Math/Rotation.h"

#include <algorithm>

namespace
{
template<class T>
using Coords = TToArray<T>;

float SafeComponent(float d, float dt)
{
    return std::fabs(dt) > 0.00001f ? d / dt : 0.0f;
}

template<class T>
T Subtract(const T& a, const T& b)
{
    T r;
    for (int c = 0; c < Coords<T>::CoordinateCount; ++c)
        Coords<T>::Index(r, c) = Coords<T>::Index(a, c) - Coords<T>::Index(b, c);
    return r;
}

template<class T>
T Negate(const T& a)
{
    T r;
    for (int c = 0; c < Coords<T>::CoordinateCount; ++c)
        Coords<T>::Index(r, c) = -Coords<T>::Index(a, c);
    return r;
}

// Slope of key i from its neighbours prev and next (the interior rule).
template<class T>
T InteriorSlope(const KeyframeTpl<T>& prev, const KeyframeTpl<T>& key, const KeyframeTpl<T>& next, float bias)
{
    T slope;
    float dtNext = next.time - key.time;
    float dtPrev = key.time - prev.time;
    for (int c = 0; c < Coords<T>::CoordinateCount; ++c)
    {
        float toNext = SafeComponent(Coords<T>::Index(next.value, c) - Coords<T>::Index(key.value, c), dtNext);
        float fromPrev = SafeComponent(Coords<T>::Index(key.value, c) - Coords<T>::Index(prev.value, c), dtPrev);
        Coords<T>::Index(slope, c) = (1.0f - bias) * 0.5f * toNext + (1.0f + bias) * 0.5f * fromPrev;
    }
    return slope;
}

// Plain division: two keys at one time give a non-finite end slope.
template<class T>
T SegmentSlope(const KeyframeTpl<T>& a, const KeyframeTpl<T>& b)
{
    T slope;
    float dt = b.time - a.time;
    for (int c = 0; c < Coords<T>::CoordinateCount; ++c)
        Coords<T>::Index(slope, c) = (Coords<T>::Index(b.value, c) - Coords<T>::Index(a.value, c)) / dt;
    return slope;
}

template<class T>
void CopyWrapModes(const AnimationCurveTpl<T>& from, AnimationCurve& to)
{
    to.SetPreInfinity(from.GetPreInfinity());
    to.SetPostInfinity(from.GetPostInfinity());
}

template<class T>
void ExpandCurve(const AnimationCurveTpl<T>& curve, AnimationCurve** out)
{
    const int n = curve.GetKeyCount();
    for (int k = 0; k < Coords<T>::CoordinateCount; ++k)
    {
        AnimationCurve& target = *out[k];
        target.ResizeUninitialized(n);
        for (int i = 0; i < n; ++i)
        {
            const KeyframeTpl<T>& key = curve.GetKey(i);
            Keyframe& dst = target.GetKey(i);
            dst.time = key.time;
            dst.value = Coords<T>::Index(key.value, k);
            dst.inSlope = Coords<T>::Index(key.inSlope, k);
            dst.outSlope = Coords<T>::Index(key.outSlope, k);
        }
        CopyWrapModes(curve, target);
        target.InvalidateCache();
        target.SetRotationOrder(curve.GetRotationOrder());
    }
}

bool WithinCombineTolerance(float a, float b)
{
    return std::fabs(a - b) <= 0.000002f;
}
} // namespace

float SafeDeltaDivide(float d, float dt)
{
    return SafeComponent(d, dt);
}

Quaternionf SafeDeltaDivide(const Quaternionf& d, float dt)
{
    return Quaternionf(SafeComponent(d.x, dt), SafeComponent(d.y, dt), SafeComponent(d.z, dt), SafeComponent(d.w, dt));
}

template<class T>
void RecalculateSplineSlopeT(AnimationCurveTpl<T>& curve, int i, float bias)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
        return;
    T slope;
    if (i == 0)
        slope = SegmentSlope(curve.GetKey(0), curve.GetKey(1));
    else if (i == n - 1)
        slope = SegmentSlope(curve.GetKey(n - 2), curve.GetKey(n - 1));
    else
        slope = InteriorSlope(curve.GetKey(i - 1), curve.GetKey(i), curve.GetKey(i + 1), bias);
    curve.GetKey(i).inSlope = slope;
    curve.GetKey(i).outSlope = slope;
    curve.InvalidateCache();
}

void RecalculateSplineSlope(AnimationCurve& curve, int key, float bias)
{
    RecalculateSplineSlopeT(curve, key, bias);
}

void RecalculateSplineSlope(AnimationCurve& curve)
{
    for (int i = 0; i < curve.GetKeyCount(); ++i)
        RecalculateSplineSlopeT(curve, i, 0.0f);
}

template<class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int i, float bias)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
        return;
    int prev = i == 0 ? n - 2 : i - 1;
    int next = i == n - 1 ? 1 : i + 1;
    T slope = InteriorSlope(curve.GetKey(prev), curve.GetKey(i), curve.GetKey(next), bias);
    curve.GetKey(i).inSlope = slope;
    curve.GetKey(i).outSlope = slope;
    curve.InvalidateCache();
}

void RecalculateSplineSlopeLinear(AnimationCurve& curve, int i)
{
    if (curve.GetKeyCount() < 2)
        return;
    Keyframe& a = curve.GetKey(i);
    Keyframe& b = curve.GetKey(i + 1);
    float s = (a.value - b.value) / (a.time - b.time);
    a.outSlope = s;
    b.inSlope = s;
}

void RecalculateSplineSlopeLinear(AnimationCurve& curve)
{
    for (int i = 0; i + 1 < curve.GetKeyCount(); ++i)
        RecalculateSplineSlopeLinear(curve, i);
}

int AddKeySmoothTangents(AnimationCurve& curve, float time, float value)
{
    int index = curve.AddKey(Keyframe(time, value));
    if (index == -1)
        return -1;
    if (index > 0)
        RecalculateSplineSlopeT(curve, index - 1, 0.0f);
    RecalculateSplineSlopeT(curve, index, 0.0f);
    if (index + 1 < curve.GetKeyCount())
        RecalculateSplineSlopeT(curve, index + 1, 0.0f);
    return index;
}

void HermiteCooficients(double t, double& h00, double& h10, double& h11, double& h01)
{
    double t2 = t * t;
    double t3 = t2 * t;
    h00 = 2.0 * t3 - 3.0 * t2 + 1.0;
    h10 = t3 - 2.0 * t2 + t;
    h11 = t3 - t2;
    h01 = -2.0 * t3 + 3.0 * t2;
}

template<class T>
void FitTangents(KeyframeTpl<T>& key0, KeyframeTpl<T>& key1, float t1, float t2, const T& y1, const T& y2)
{
    float dt = key1.time - key0.time;
    if (std::fabs(dt) < 0.00000011920929f)
    {
        key0.outSlope = ZeroValue<T>();
        key1.inSlope = ZeroValue<T>();
        return;
    }
    double a00, a10, a11, a01, b00, b10, b11, b01;
    HermiteCooficients(t1, a00, a10, a11, a01);
    HermiteCooficients(t2, b00, b10, b11, b01);
    for (int c = 0; c < Coords<T>::CoordinateCount; ++c)
    {
        double p0 = Coords<T>::Index(key0.value, c);
        double p1 = Coords<T>::Index(key1.value, c);
        double r1 = Coords<T>::Index(y1, c) - p0 * a00 - p1 * a01;
        double r2 = Coords<T>::Index(y2, c) - p0 * b00 - p1 * b01;
        double m0 = (r1 / a11 - r2 / b11) / (a10 / a11 - b10 / b11);
        double m1 = (r1 - a10 * m0) / a11;
        Coords<T>::Index(key0.outSlope, c) = static_cast<float>(m0 / dt);
        Coords<T>::Index(key1.inSlope, c) = static_cast<float>(m1 / dt);
    }
}

template<class T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, float time)
{
    if (curve.GetKeyCount() == 0)
        return;
    KeyframeTpl<T> key = curve.GetKey(0);
    key.time = time;
    key.inSlope = key.outSlope;
    curve.AddKey(key);
    RecalculateSplineSlopeLoop(curve, 0, 0.0f);
    RecalculateSplineSlopeLoop(curve, curve.GetKeyCount() - 1, 0.0f);
}

void EnsureQuaternionContinuityPreserveSlope(AnimationCurveQuat& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return;
    Quaternionf prev = curve.GetKey(n - 1).value;
    for (int i = 0; i < n; ++i)
    {
        KeyframeTpl<Quaternionf>& key = curve.GetKey(i);
        if (Dot(key.value, prev) < 0.0f)
        {
            key.value = -key.value;
            key.inSlope = -key.inSlope;
            key.outSlope = -key.outSlope;
        }
        prev = key.value;
    }
    curve.InvalidateCache();
}

void EnsureQuaternionContinuityAndRecalculateSlope(AnimationCurveQuat& curve)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return;
    Quaternionf prev = curve.GetKey(n - 1).value;
    for (int i = 0; i < n; ++i)
    {
        Quaternionf& value = curve.GetKey(i).value;
        if (Dot(value, prev) < 0.0f)
            value = -value;
        prev = value;
    }
    for (int i = 0; i < n; ++i)
        RecalculateSplineSlopeT(curve, i, 0.0f);
    curve.InvalidateCache();
}

void EnsureQuaternionContinuityLoopFrame(AnimationCurveQuat& curve)
{
    const int n = curve.GetKeyCount();
    if (n < 2)
        return;
    Quaternionf& last = curve.GetKey(n - 1).value;
    if (Dot(last, curve.GetKey(n - 2).value) < 0.0f)
        last = -last;
    RecalculateSplineSlopeLoop(curve, n - 1, 0.0f);
}

void EnsureQuaternionContinuity(AnimationCurve* x, AnimationCurve* y, AnimationCurve* z, AnimationCurve* w)
{
    if (!x || !y || !z || !w)
        return;
    const int n = x->GetKeyCount();
    if (n == 0 || y->GetKeyCount() != n || z->GetKeyCount() != n || w->GetKeyCount() != n)
        return;
    AnimationCurve* curves[4] = { x, y, z, w };
    auto quaternionAt = [&curves](int i)
    {
        return Quaternionf(curves[0]->GetKey(i).value, curves[1]->GetKey(i).value, curves[2]->GetKey(i).value,
            curves[3]->GetKey(i).value);
    };
    Quaternionf prev = quaternionAt(n - 1);
    for (int i = 0; i < n; ++i)
    {
        Quaternionf q = quaternionAt(i);
        if (Dot(q, prev) < 0.0f)
        {
            q = -q;
            for (int c = 0; c < 4; ++c)
                curves[c]->GetKey(i).value = q[c];
        }
        prev = q;
    }
    for (AnimationCurve* curve : curves)
    {
        for (int i = 0; i < n; ++i)
            RecalculateSplineSlopeT(*curve, i, 0.0f);
        curve->InvalidateCache();
    }
}

Quaternionf EvaluateQuaternionFromEulerCurves(AnimationCurve& x, AnimationCurve& y, AnimationCurve& z, float t)
{
    Vector3f euler(x.Evaluate(t), y.Evaluate(t), z.Evaluate(t));
    return EulerToQuaternion(euler * kDeg2Rad, x.GetRotationOrder());
}

void EulerToQuaternionCurve(AnimationCurve& x, AnimationCurve& y, AnimationCurve& z, AnimationCurveQuat& out)
{
    AnimationCurve* sources[3] = { &x, &y, &z };
    for (AnimationCurve* source : sources)
        for (int i = 0; i < source->GetKeyCount(); ++i)
            out.AddKey(KeyframeTpl<Quaternionf>(source->GetKey(i).time, ZeroValue<Quaternionf>()));

    const int n = out.GetKeyCount();
    for (int i = 0; i < n; ++i)
        out.GetKey(i).value = EvaluateQuaternionFromEulerCurves(x, y, z, out.GetKey(i).time);

    // Slopes by finite differences a thousandth of the segment inside each end.
    for (int i = 0; i + 1 < n; ++i)
    {
        KeyframeTpl<Quaternionf>& k0 = out.GetKey(i);
        KeyframeTpl<Quaternionf>& k1 = out.GetKey(i + 1);
        float t0 = k0.time, t1 = k1.time, d = t1 - t0;
        Quaternionf afterStart = EvaluateQuaternionFromEulerCurves(x, y, z, t1 * 0.001f + t0 * 0.999f);
        Quaternionf beforeEnd = EvaluateQuaternionFromEulerCurves(x, y, z, t1 * 0.999f + t0 * 0.001f);
        for (int c = 0; c < 4; ++c)
        {
            k0.outSlope[c] = (afterStart[c] - k0.value[c]) * 1000.0f / d;
            k1.inSlope[c] = (k1.value[c] - beforeEnd[c]) * 1000.0f / d;
        }
    }
    out.SetPreInfinity(x.GetPreInfinity());
    out.SetPostInfinity(x.GetPostInfinity());
    out.InvalidateCache();
    EnsureQuaternionContinuityPreserveSlope(out);
}

void QuaternionCurveToEulerCurve(const AnimationCurveQuat& curve, AnimationCurve* out[3])
{
    const int n = curve.GetKeyCount();
    for (int k = 0; k < 3; ++k)
        out[k]->ResizeUninitialized(n);
    const math::RotationOrder order = curve.GetRotationOrder();

    for (int i = 0; i < n; ++i)
    {
        const KeyframeTpl<Quaternionf>& key = curve.GetKey(i);
        // A lone key has no neighbour to take a tangent from: its slopes are flat.
        float dtIn = 0.0f, dtOut = 0.0f;
        if (n >= 2)
        {
            dtIn = i == 0 ? curve.GetKey(1).time - curve.GetKey(0).time : key.time - curve.GetKey(i - 1).time;
            dtOut = i == n - 1 ? key.time - curve.GetKey(i - 1).time : curve.GetKey(i + 1).time - key.time;
        }
        Quaternionf v = NormalizeSafe(key.value);
        Quaternionf a = NormalizeSafe(key.value + key.inSlope * (dtIn / 3.0f));
        Quaternionf b = NormalizeSafe(key.value + key.outSlope * (dtOut / 3.0f));
        Vector3f h = QuaternionToEuler(v, order) * kRad2Deg;
        Vector3f in = QuaternionToEuler(a, order) * kRad2Deg;
        Vector3f outAngles = QuaternionToEuler(b, order) * kRad2Deg;
        for (int k = 0; k < 3; ++k)
        {
            // Bring the tangent angles within half a turn of the key angle.
            float iw = (in[k] - h[k] + 180.0f) - std::floor((in[k] - h[k] + 180.0f) / 360.0f) * 360.0f + h[k] - 180.0f;
            float jw = (outAngles[k] - h[k] + 180.0f) - std::floor((outAngles[k] - h[k] + 180.0f) / 360.0f) * 360.0f
                + h[k] - 180.0f;
            Keyframe& dst = out[k]->GetKey(i);
            dst.time = key.time;
            dst.value = h[k];
            dst.inSlope = n >= 2 ? (iw - h[k]) * 3.0f / dtIn : 0.0f;
            dst.outSlope = n >= 2 ? (jw - h[k]) * 3.0f / dtOut : 0.0f;
        }
    }
    for (int k = 0; k < 3; ++k)
    {
        CopyWrapModes(curve, *out[k]);
        out[k]->InvalidateCache();
    }
}

void ExpandVector3Curve(const AnimationCurveVec3& curve, AnimationCurve* out[3])
{
    ExpandCurve(curve, out);
}

void ExpandQuaternionCurve(const AnimationCurveQuat& curve, AnimationCurve* out[4])
{
    ExpandCurve(curve, out);
}

template<class T>
KeyframeTpl<T> CalculateInbetweenKey(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float t)
{
    float dt = right.time - left.time;
    float s = (t - left.time) / dt;
    if (s < -0.00001f || s > 1.00001f)
    {
        KeyframeTpl<T> end = s < 0.0f ? left : right;
        end.time = t;
        end.inSlope = ZeroValue<T>();
        end.outSlope = ZeroValue<T>();
        return end;
    }

    unsigned stepped = CurveStepMask(left, right);
    T m0, m1;
    for (int c = 0; c < Coords<T>::CoordinateCount; ++c)
    {
        Coords<T>::Index(m0, c) = dt * Coords<T>::Index(left.outSlope, c);
        Coords<T>::Index(m1, c) = dt * Coords<T>::Index(right.inSlope, c);
    }
    KeyframeTpl<T> key;
    key.time = t;
    key.value = HermiteInterpolate(s, left.value, m0, m1, right.value);
    float s2 = s * s;
    for (int c = 0; c < Coords<T>::CoordinateCount; ++c)
    {
        float slope;
        if (stepped & (1u << c))
        {
            slope = std::numeric_limits<float>::infinity();
            Coords<T>::Index(key.value, c) = Coords<T>::Index(left.value, c);
        }
        else if (dt > 0.00000017453293f)
            slope = ((3.0f * s2 - 4.0f * s + 1.0f) * Coords<T>::Index(m0, c)
                        + (6.0f * s2 - 6.0f * s) * Coords<T>::Index(left.value, c)
                        + (3.0f * s2 - 2.0f * s) * Coords<T>::Index(m1, c)
                        + (6.0f * s - 6.0f * s2) * Coords<T>::Index(right.value, c))
                / dt;
        else
            slope = 5729578.0f;
        Coords<T>::Index(key.inSlope, c) = slope;
        Coords<T>::Index(key.outSlope, c) = slope;
    }
    return key;
}

template<class T>
KeyframeTpl<T> CalculateInbetweenKey(const AnimationCurveTpl<T>& curve, float t)
{
    const int n = curve.GetKeyCount();
    if (n == 0)
        return KeyframeTpl<T>(t, ZeroValue<T>());
    if (n == 1)
        return KeyframeTpl<T>(t, curve.GetKey(0).value);
    // Times outside the range clamp to the end segments rather than reading past the keys.
    int i = curve.FindIndex(t);
    if (i == -1)
        i = t <= curve.GetKey(0).time ? 0 : n - 2;
    return CalculateInbetweenKey(curve.GetKey(i), curve.GetKey(i + 1), t);
}

template<class T>
void CombineCurve(const AnimationCurve& curve, int component, AnimationCurveTpl<T>& target)
{
    if (component == 0)
    {
        target.SetPreInfinity(curve.GetPreInfinity());
        target.SetPostInfinity(curve.GetPostInfinity());
    }

    const int sourceCount = curve.GetKeyCount();
    if (target.GetKeyCount() == 0)
    {
        target.ResizeUninitialized(sourceCount);
        for (int i = 0; i < sourceCount; ++i)
        {
            const Keyframe& from = curve.GetKey(i);
            KeyframeTpl<T> key(from.time, ZeroValue<T>());
            Coords<T>::Index(key.value, component) = from.value;
            Coords<T>::Index(key.inSlope, component) = from.inSlope;
            Coords<T>::Index(key.outSlope, component) = from.outSlope;
            target.GetKey(i) = key;
        }
        target.InvalidateCache();
        target.SetRotationOrder(curve.GetRotationOrder());
        return;
    }

    typename AnimationCurveTpl<T>::Cache targetSearch;
    for (int k = 0; k < sourceCount; ++k)
    {
        float t = curve.GetKey(k).time;
        if (target.GetKeyCount() > 1)
        {
            int i = target.FindIndex(targetSearch, t);
            targetSearch.index = i;
            if (WithinCombineTolerance(t, target.GetKey(i).time)
                || WithinCombineTolerance(t, target.GetKey(i + 1).time))
                continue;
            target.AddKey(CalculateInbetweenKey(target.GetKey(i), target.GetKey(i + 1), t));
        }
        else if (target.GetKeyCount() == 1)
        {
            KeyframeTpl<T> copy = target.GetKey(0);
            copy.time = t;
            target.AddKey(copy);
        }
    }

    AnimationCurve::Cache sourceSearch;
    for (int k = 0; k < target.GetKeyCount(); ++k)
    {
        KeyframeTpl<T>& key = target.GetKey(k);
        float t = key.time;
        Keyframe from(t, 0.0f);
        if (sourceCount == 1)
            from = Keyframe(t, curve.GetKey(0).value);
        else if (sourceCount > 1)
        {
            int i = curve.FindIndex(sourceSearch, t);
            sourceSearch.index = i;
            if (WithinCombineTolerance(t, curve.GetKey(i).time))
                from = curve.GetKey(i);
            else if (WithinCombineTolerance(t, curve.GetKey(i + 1).time))
                from = curve.GetKey(i + 1);
            else
                from = CalculateInbetweenKey(curve.GetKey(i), curve.GetKey(i + 1), t);
        }
        Coords<T>::Index(key.value, component) = from.value;
        Coords<T>::Index(key.inSlope, component) = from.inSlope;
        Coords<T>::Index(key.outSlope, component) = from.outSlope;
    }
    target.InvalidateCache();
}

template<class T>
int FindClipKey(const AnimationCurveTpl<T>& curve, float t)
{
    auto it = std::lower_bound(
        curve.begin(), curve.end(), t, [](const KeyframeTpl<T>& key, float time) { return key.time < time; });
    int last = curve.GetKeyCount() - 1;
    if (it == curve.end())
        return last;
    int u = static_cast<int>(it - curve.begin());
    int p = std::max(u - 1, 0);
    return std::fabs(curve.GetKey(u).time - t) < std::fabs(curve.GetKey(p).time - t) ? u : p;
}

template<class T>
bool ClipAnimationCurve(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& out, float start, float end)
{
    const int n = source.GetKeyCount();
    if (n == 0)
        return false;
    float first = source.GetKey(0).time;
    float last = source.GetKey(n - 1).time;
    float a = Clamp(start, first, last);
    float b = Clamp(end, first, last);
    int ka = FindClipKey(source, a);
    int kb = FindClipKey(source, b);
    if (std::fabs(a - b) <= 0.001f)
        return false;

    typename AnimationCurveTpl<T>::KeyframeContainer keys;
    keys.reserve(std::max(kb - ka, 0) + 3);

    if (std::fabs(a - source.GetKey(ka).time) <= 0.001f)
    {
        keys.push_back(source.GetKey(ka));
        ++ka;
    }
    else
    {
        keys.push_back(CalculateInbetweenKey(source, a));
        if (a > source.GetKey(ka).time)
            ++ka;
    }

    KeyframeTpl<T> endKey;
    if (std::fabs(b - source.GetKey(kb).time) <= 0.001f)
        endKey = source.GetKey(kb);
    else
    {
        endKey = CalculateInbetweenKey(source, b);
        if (b > source.GetKey(kb).time)
            ++kb;
    }
    for (int k = ka; k < kb; ++k)
        keys.push_back(source.GetKey(k));
    keys.push_back(endKey);

    for (size_t i = 0; i < keys.size(); ++i)
        keys[i].time -= start;

    out.Assign(keys.begin(), keys.end());
    return out.GetKeyCount() > 0;
}

int UpdateCurveKey(AnimationCurve& curve, int index, const Keyframe& key)
{
    const int n = curve.GetKeyCount();
    if (index < 0 || index >= n)
        return curve.AddKey(key);
    if (index + 1 < n && (index == 0 || key.time > curve.GetKey(index - 1).time)
        && key.time < curve.GetKey(index + 1).time)
    {
        curve.GetKey(index) = key;
        curve.InvalidateCache();
        return index;
    }
    curve.RemoveKeys(index, index + 1);
    return curve.AddKey(key);
}

int MoveCurveKey(AnimationCurve& curve, int index, Keyframe key)
{
    if (index < 0 || index >= curve.GetKeyCount())
        return curve.AddKey(key);
    float oldTime = curve.GetKey(index).time;
    curve.RemoveKeys(index, index + 1);

    int i = curve.FindIndex(key.time);
    if (i == -1)
        return curve.AddKey(key);

    const int n = curve.GetKeyCount();
    auto near = [&](int k) { return std::fabs(curve.GetKey(k).time - key.time) < 0.00001f; };
    bool collides = (i > 0 && near(std::min(i - 1, n - 1))) || near(std::min(i, n - 1))
        || (i + 1 < n && near(std::min(i + 1, n - 1))) || near(n - 1);
    if (collides)
        key.time = oldTime;
    return curve.AddKey(key);
}

template<class T>
void OffsetCurveTime(AnimationCurveTpl<T>& curve, float offset)
{
    for (auto& key : curve.GetKeys())
        key.time += offset;
    curve.InvalidateCache();
}

template<class T>
void ScaleCurveTime(AnimationCurveTpl<T>& curve, float scale)
{
    for (auto& key : curve.GetKeys())
    {
        key.time *= scale;
        for (int c = 0; c < Coords<T>::CoordinateCount; ++c)
        {
            Coords<T>::Index(key.inSlope, c) /= scale;
            Coords<T>::Index(key.outSlope, c) /= scale;
        }
    }
    curve.InvalidateCache();
}

template<class T>
void OffsetCurveValue(AnimationCurveTpl<T>& curve, const T& offset)
{
    for (auto& key : curve.GetKeys())
        for (int c = 0; c < Coords<T>::CoordinateCount; ++c)
            Coords<T>::Index(key.value, c) += Coords<T>::Index(offset, c);
    curve.InvalidateCache();
}

template<class T>
void ScaleCurveValue(AnimationCurveTpl<T>& curve, float scale)
{
    for (auto& key : curve.GetKeys())
        for (int c = 0; c < Coords<T>::CoordinateCount; ++c)
        {
            Coords<T>::Index(key.value, c) *= scale;
            Coords<T>::Index(key.inSlope, c) *= scale;
            Coords<T>::Index(key.outSlope, c) *= scale;
        }
    curve.InvalidateCache();
}

#define INSTANTIATE_CURVE_UTILITIES(T)                                                                                 \
    template void RecalculateSplineSlopeLoop<T>(AnimationCurveTpl<T>&, int, float);                                    \
    template void FitTangents<T>(KeyframeTpl<T>&, KeyframeTpl<T>&, float, float, const T&, const T&);                  \
    template void AddLoopingFrame<T>(AnimationCurveTpl<T>&, float);                                                    \
    template KeyframeTpl<T> CalculateInbetweenKey<T>(const KeyframeTpl<T>&, const KeyframeTpl<T>&, float);             \
    template KeyframeTpl<T> CalculateInbetweenKey<T>(const AnimationCurveTpl<T>&, float);                              \
    template int FindClipKey<T>(const AnimationCurveTpl<T>&, float);                                                   \
    template bool ClipAnimationCurve<T>(const AnimationCurveTpl<T>&, AnimationCurveTpl<T>&, float, float);             \
    template void OffsetCurveTime<T>(AnimationCurveTpl<T>&, float);                                                    \
    template void ScaleCurveTime<T>(AnimationCurveTpl<T>&, float);                                                     \
    template void OffsetCurveValue<T>(AnimationCurveTpl<T>&, const T&);                                                \
    template void ScaleCurveValue<T>(AnimationCurveTpl<T>&, float);

INSTANTIATE_CURVE_UTILITIES(float)
INSTANTIATE_CURVE_UTILITIES(Vector3f)
INSTANTIATE_CURVE_UTILITIES(Quaternionf)
#undef INSTANTIATE_CURVE_UTILITIES

template void RecalculateSplineSlopeT<float>(AnimationCurve&, int, float);
template void RecalculateSplineSlopeT<Quaternionf>(AnimationCurveQuat&, int, float);
template void CombineCurve<Vector3f>(const AnimationCurve&, int, AnimationCurveVec3&);
template void CombineCurve<Quaternionf>(const AnimationCurve&, int, AnimationCurveQuat&);
