#pragma once

#include "Runtime/Core/Math/AnimationCurve.h"

// Editing, conversion and clipping helpers over animation curves. All work in place or into
// caller-supplied curves and allocate only through the curves' key arrays. Euler curves hold degrees.

// d / dt when abs(dt) > 0.00001, else zero (component-wise for quaternions).
float SafeDeltaDivide(float d, float dt);
Quaternionf SafeDeltaDivide(const Quaternionf& d, float dt);

// Automatic tangents: both slopes of key i from its neighbours (bias -1..1 leans towards the left
// segment or the right one). The end keys take the slope of their only segment.
template<class T>
void RecalculateSplineSlopeT(AnimationCurveTpl<T>& curve, int key, float bias);
void RecalculateSplineSlope(AnimationCurve& curve, int key, float bias);
void RecalculateSplineSlope(AnimationCurve& curve);
// The same with neighbours taken around a loop whose first and last keys are the same point.
template<class T>
void RecalculateSplineSlopeLoop(AnimationCurveTpl<T>& curve, int key, float bias);
// Straight segment from key i to key i + 1; the caches are not invalidated.
void RecalculateSplineSlopeLinear(AnimationCurve& curve, int key);
void RecalculateSplineSlopeLinear(AnimationCurve& curve);
// Adds a key with smooth slopes at it and its neighbours; -1 when a key already has that time.
int AddKeySmoothTangents(AnimationCurve& curve, float time, float value);

// Sets key0.outSlope and key1.inSlope so that the segment passes through y1 and y2 at the normalised
// times t1 and t2.
template<class T>
void FitTangents(KeyframeTpl<T>& key0, KeyframeTpl<T>& key1, float t1, float t2, const T& y1, const T& y2);
void HermiteCooficients(double t, double& h00, double& h10, double& h11, double& h01);

template<class T>
void AddLoopingFrame(AnimationCurveTpl<T>& curve, float time);

void EnsureQuaternionContinuityPreserveSlope(AnimationCurveQuat& curve);
void EnsureQuaternionContinuityAndRecalculateSlope(AnimationCurveQuat& curve);
void EnsureQuaternionContinuityLoopFrame(AnimationCurveQuat& curve);
void EnsureQuaternionContinuity(AnimationCurve* x, AnimationCurve* y, AnimationCurve* z, AnimationCurve* w);

// Euler curves in degrees, in the rotation order of the x curve.
Quaternionf EvaluateQuaternionFromEulerCurves(AnimationCurve& x, AnimationCurve& y, AnimationCurve& z, float t);
void EulerToQuaternionCurve(AnimationCurve& x, AnimationCurve& y, AnimationCurve& z, AnimationCurveQuat& out);
void QuaternionCurveToEulerCurve(const AnimationCurveQuat& curve, AnimationCurve* out[3]);

void ExpandVector3Curve(const AnimationCurveVec3& curve, AnimationCurve* out[3]);
void ExpandQuaternionCurve(const AnimationCurveQuat& curve, AnimationCurve* out[4]);
// Writes the float curve into one component of a vector or quaternion curve, adding keys at its times.
template<class T>
void CombineCurve(const AnimationCurve& curve, int component, AnimationCurveTpl<T>& target);

// A key at time t on the segment between two keys, with the segment's slope there.
template<class T>
KeyframeTpl<T> CalculateInbetweenKey(const KeyframeTpl<T>& left, const KeyframeTpl<T>& right, float t);
template<class T>
KeyframeTpl<T> CalculateInbetweenKey(const AnimationCurveTpl<T>& curve, float t);

template<class T>
int FindClipKey(const AnimationCurveTpl<T>& curve, float t);
// The part of source between start and end, shifted to begin at time 0; false when nothing is left.
template<class T>
bool ClipAnimationCurve(const AnimationCurveTpl<T>& source, AnimationCurveTpl<T>& out, float start, float end);

int UpdateCurveKey(AnimationCurve& curve, int index, const Keyframe& key);
int MoveCurveKey(AnimationCurve& curve, int index, Keyframe key);

template<class T>
void OffsetCurveTime(AnimationCurveTpl<T>& curve, float offset);
template<class T>
void ScaleCurveTime(AnimationCurveTpl<T>& curve, float scale);
template<class T>
void OffsetCurveValue(AnimationCurveTpl<T>& curve, const T& offset);
template<class T>
void ScaleCurveValue(AnimationCurveTpl<T>& curve, float scale);
