#include "Runtime/Objects/SceneGraph/Transform.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/MatrixBulk.h"
#include "Runtime/Core/Math/Rotation.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"
#include "Runtime/Objects/ObjectModel/MessageTable.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/RuntimeSceneManager.h"
#include "Runtime/Objects/SceneGraph/VeltoScene.h"

#include <cmath>

namespace Velto
{
namespace
{
const float kTypeEpsilon = 0.0001f;

Transform::GetRectWorldSpaceFunction s_GetRectWorldSpace = nullptr;
Transform::SetRectWorldSpaceFunction s_SetRectWorldSpace = nullptr;

float MakeValidFloat(float value)
{
    return IsFinite(value) ? value : 0.0f;
}

Vector3f MakeValidVector(const Vector3f& v)
{
    return Vector3f(MakeValidFloat(v.x), MakeValidFloat(v.y), MakeValidFloat(v.z));
}

// Snaps a value that is within 0.00001 of a whole number to it; huge and tiny values stay safe.
float MakeNice(float value)
{
    const float magnitude = std::fabs(value);
    const float sign = value < 0.0f ? -1.0f : 1.0f;
    if (magnitude >= 16777216.0f)
        return value;
    if (magnitude < 1.1920929e-7f)
        return 0.0f;
    const float whole = std::trunc(magnitude);
    const float fraction = magnitude - whole;
    if (fraction < 0.00001f)
        return sign * whole;
    if (fraction > 0.99999f)
        return sign * (whole + 1.0f);
    return value;
}

Vector3f MakeNice(const Vector3f& v)
{
    return Vector3f(MakeNice(v.x), MakeNice(v.y), MakeNice(v.z));
}

// Combines a chain's running type with one more local type; bit 4 is a parity (two mirrors cancel).
int CombineTransformType(int running, int local)
{
    return ((running | local) & ~kOddNegativeScaleTransform) | ((running ^ local) & kOddNegativeScaleTransform);
}

int FinishTransformType(int type)
{
    if (type & kNonUniformScaleTransform)
        type &= ~kUniformScaleTransform;
    return type;
}

// a × b, the same product as a *= b, made straight into the returned matrix.
Matrix4x4f Multiply(const Matrix4x4f& a, const Matrix4x4f& b)
{
    Matrix4x4f result;
    MultiplyMatrices4x4(&a, &b, &result);
    return result;
}
} // namespace

Transform::Transform(MemLabelIdentifier label, ObjectCreationMode mode)
    : Component(label, mode)
    , m_LocalRotation(0.0f, 0.0f, 0.0f, 1.0f)
    , m_LocalPosition(0.0f, 0.0f, 0.0f)
    , m_LocalScale(1.0f, 1.0f, 1.0f)
    , m_TransformChangedInterest(0)
    , m_CachedWorldTransformType(0)
    , m_CacheValid(false)
    , m_SubtreeNotified(false)
    , m_ChildrenNotified(false)
    , m_HasChanged(true)
    , m_PendingChangeMask(kPositionChanged | kRotationChanged | kScaleChanged)
    , m_LocalTransformType(0)
    , m_Children(label)
    , m_SceneRootNode(this)
    , m_Scene(nullptr)
{
    m_CachedLocalToWorld.SetIdentity();
}

void Transform::SetRectTransformWorldSpaceFunctions(GetRectWorldSpaceFunction get, SetRectWorldSpaceFunction set)
{
    s_GetRectWorldSpace = get;
    s_SetRectWorldSpace = set;
}

Transform::~Transform()
{
    // A transform freed without its clean-up (tests, failed loads) must not stay in a root list.
    m_SceneRootNode.RemoveFromList();
}

void Transform::MainThreadCleanup()
{
    Component::MainThreadCleanup();
    if (m_Father == nullptr)
        VeltoScene::RemoveRootFromScene(*this, true);
}

int Transform::CalculateLocalTransformType(const Vector3f& scale)
{
    const bool uniform = std::fabs(scale.x - scale.y) <= kTypeEpsilon && std::fabs(scale.y - scale.z) <= kTypeEpsilon;
    if (uniform)
    {
        if (std::fabs(scale.x - 1.0f) <= kTypeEpsilon)
            return kNoScaleTransform;
        // A negative uniform scale mirrors, which the matrix code treats as non-uniform.
        return scale.x < 0.0f ? (kNonUniformScaleTransform | kOddNegativeScaleTransform) : kUniformScaleTransform;
    }
    return scale.x * scale.y * scale.z < 0.0f ? (kNonUniformScaleTransform | kOddNegativeScaleTransform)
                                              : kNonUniformScaleTransform;
}

void Transform::RecalculateTransformType()
{
    m_LocalTransformType = static_cast<uint8_t>(CalculateLocalTransformType(m_LocalScale));
}

void Transform::Reset()
{
    Component::Reset();
    m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    m_LocalTransformType = 0;
    m_CacheValid = false;
    m_HasChanged = true;
    if (GetGameObjectPtr() != nullptr)
        SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Component::AwakeFromLoad(mode);
    if (mode == kDefaultAwakeFromLoad && GetGameObjectPtr() != nullptr)
    {
        SetCacheDirty();
        RecalculateTransformType();
        SendTransformChanged(0x4B);
    }
    if (m_SceneRootNode.IsInList() || !IsSceneRoot())
        return;
    // Loaded roots join the scene being integrated; roots made by code join the active scene.
    if (RuntimeSceneManager* manager = GetSceneManagerPtr())
    {
        if (VeltoScene* scene = manager->GetIntegratingOrActiveScene())
            VeltoScene::AddRootToScene(*scene, *this);
    }
}

void Transform::CheckConsistency()
{
    m_LocalPosition = MakeValidVector(m_LocalPosition);
    m_LocalScale = MakeValidVector(m_LocalScale);
    m_LocalRotation = NormalizeSafe(Quaternionf(MakeValidFloat(m_LocalRotation.x), MakeValidFloat(m_LocalRotation.y),
        MakeValidFloat(m_LocalRotation.z), MakeValidFloat(m_LocalRotation.w)));
    RecalculateTransformType();
    RepairFatherLink();
    RepairChildLinks();
    // A game object that does not list this transform takes it back below, and that awakes it:
    // the awake walks the whole subtree, whose transforms may not have been checked yet, so their
    // child lists are repaired first.
    if (IsMissingFromItsGameObject())
        for (size_t i = 0; i < m_Children.size(); ++i)
            m_Children[i]->RepairChildLinksOfSubtree();
    Component::CheckConsistency();
}

void Transform::RepairFatherLink()
{
    // Every walk down the hierarchy would recurse forever round a loop of fathers: the loop is
    // opened at the first of its transforms to be checked.
    if (m_Father != nullptr && IsInFatherLoop())
    {
        DebugStringToFile("CheckConsistency: Transform is its own ancestor; detached it from its parent", 0, __FILE__,
            __LINE__, kLogModeError, GetInstanceID());
        m_Father->RemoveChild(this);
        m_Father = nullptr;
    }
    if (m_Father != nullptr && m_Father->Find(this) == m_Father->GetChildrenCount())
    {
        m_Father->m_Children.push_back(ImmediatePtr<Transform>(this));
        m_Father->ForgetChildrenNotified();
    }
}

void Transform::RepairChildLinks()
{
    for (size_t i = 0; i < m_Children.size();)
    {
        Transform* child = m_Children[i].GetPointer();
        if (child == nullptr)
        {
            DebugStringToFile("CheckConsistency: Transform child can't be loaded", 0, __FILE__, __LINE__, kLogModeError,
                GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        if (child->m_Father.GetPointer() != this)
        {
            DebugStringToFile("CheckConsistency: Transform child has another parent", 0, __FILE__, __LINE__,
                kLogModeError, child->GetInstanceID());
            m_Children.erase(m_Children.begin() + i);
            continue;
        }
        bool removedDuplicates = false;
        for (size_t later = i + 1; later < m_Children.size();)
        {
            if (m_Children[later].GetPointer() == child)
            {
                m_Children.erase(m_Children.begin() + later);
                removedDuplicates = true;
            }
            else
                ++later;
        }
        if (removedDuplicates)
            DebugStringToFile(
                "CheckConsistency: Transform child is linked multiple times to parent; removed extraneous links from "
                "parent",
                0, __FILE__, __LINE__, kLogModeError, child->GetInstanceID());
        ++i;
    }
}

void Transform::RepairChildLinksOfSubtree()
{
    // Every child left names this transform as its father, so the walk cannot come round to a
    // transform twice (that would take a loop of fathers through the checked transform above).
    RepairChildLinks();
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->RepairChildLinksOfSubtree();
}

bool Transform::IsInFatherLoop() const
{
    // Two walkers up the fathers, one twice as fast, meet only on a loop; then see whether this
    // transform is on it, or only leads into it.
    const Transform* slow = this;
    const Transform* fast = this;
    while (fast != nullptr && fast->m_Father != nullptr)
    {
        slow = slow->m_Father;
        fast = fast->m_Father->m_Father;
        if (slow == fast)
        {
            const Transform* onLoop = slow;
            do
            {
                if (onLoop == this)
                    return true;
                onLoop = onLoop->m_Father;
            } while (onLoop != slow);
            return false;
        }
    }
    return false;
}

// ---- local values ----

void Transform::SetLocalPosition(const Vector3f& position)
{
    if (position == m_LocalPosition)
        return;
    m_LocalPosition = position;
    SendTransformChanged(kPositionChanged);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    if (rotation == m_LocalRotation)
        return;
    m_LocalRotation = rotation;
    SendTransformChanged(kRotationChanged);
}

void Transform::SetLocalRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotation(NormalizeSafe(rotation));
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    if (scale == m_LocalScale)
        return;
    m_LocalScale = scale;
    RecalculateTransformType();
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

void Transform::SetLocalPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = position;
    m_LocalRotation = rotation;
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetLocalTRS(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
{
    const Quaternionf normalized = NormalizeSafe(rotation);
    const bool scaleChanged = scale != m_LocalScale;
    if (!scaleChanged && normalized == m_LocalRotation && position == m_LocalPosition)
        return;
    m_LocalRotation = normalized;
    m_LocalPosition = position;
    if (scaleChanged)
        m_LocalScale = scale;
    RecalculateTransformType();
    SendTransformChanged(
        scaleChanged ? (kPositionChanged | kRotationChanged | kScaleChanged) : (kPositionChanged | kRotationChanged));
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees, math::RotationOrder order)
{
    SetLocalRotationSafe(EulerToQuaternion(degrees * 0.017453294f, order));
}

Vector3f Transform::GetLocalEulerAngles(math::RotationOrder order) const
{
    Vector3f euler = QuaternionToEuler(NormalizeSafe(m_LocalRotation), order);
    float* components[3] = { &euler.x, &euler.y, &euler.z };
    for (float* component : components)
    {
        if (*component < -0.0001f)
            *component += 6.2831855f;
        else if (*component > 6.2830853f)
            *component -= 6.2831855f;
    }
    return euler * 57.295776f;
}

void Transform::CopyTRSNoNotification(const Transform& other)
{
    m_LocalRotation = other.m_LocalRotation;
    m_LocalPosition = other.m_LocalPosition;
    m_LocalScale = other.m_LocalScale;
    m_LocalTransformType = other.m_LocalTransformType;
}

void Transform::MakeEditorValuesLookNice()
{
    m_LocalScale = MakeNice(m_LocalScale);
    m_LocalPosition = MakeNice(m_LocalPosition);
    RecalculateTransformType();
}

// ---- world values ----

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    position = m_LocalPosition;
    rotation = m_LocalRotation;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
    {
        position = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, position)) + a->m_LocalPosition;
        rotation = a->m_LocalRotation * rotation;
    }
}

int Transform::GetPositionAndRotationWithTransformType(Vector3f& position, Quaternionf& rotation) const
{
    GetPositionAndRotation(position, rotation);
    int type = m_LocalTransformType;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
        type = CombineTransformType(type, a->m_LocalTransformType);
    return FinishTransformType(type);
}

Vector3f Transform::GetPosition() const
{
    Vector3f position = m_LocalPosition;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
        position = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, position)) + a->m_LocalPosition;
    return position;
}

Quaternionf Transform::GetRotation() const
{
    Quaternionf rotation = m_LocalRotation;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
        rotation = a->m_LocalRotation * rotation;
    return rotation;
}

Matrix3x3f Transform::GetWorldRotationAndScale() const
{
    Matrix3x3f parent;
    if (m_Father != nullptr)
        parent = m_Father->GetWorldRotationAndScale();
    else
        parent.SetIdentity();
    Matrix3x3f rotation;
    QuaternionToMatrix(m_LocalRotation, rotation);
    Matrix3x3f scale;
    scale.SetScale(m_LocalScale);
    Matrix3x3f rotationAndScale;
    MultiplyMatrices3x3(rotation, scale, rotationAndScale);
    Matrix3x3f result;
    MultiplyMatrices3x3(parent, rotationAndScale, result);
    return result;
}

Matrix3x3f Transform::GetWorldScale() const
{
    Matrix3x3f inverseRotation;
    QuaternionToMatrix(Conjugate(GetRotation()), inverseRotation);
    Matrix3x3f scale;
    MultiplyMatrices3x3(inverseRotation, GetWorldRotationAndScale(), scale);
    return scale;
}

Vector3f Transform::GetWorldScaleLossy() const
{
    const Matrix3x3f scale = GetWorldScale();
    return Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    Vector3f p = point;
    for (const Transform* a = this; a != nullptr; a = a->m_Father)
        p = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, p)) + a->m_LocalPosition;
    return p;
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    const Vector3f inFather = m_Father != nullptr ? m_Father->InverseTransformPoint(point) : point;
    Vector3f local = RotateVectorByQuat(Conjugate(m_LocalRotation), inFather - m_LocalPosition);
    if (m_LocalTransformType != kNoScaleTransform)
        local = Scale(local, InverseSafe(m_LocalScale));
    return local;
}

Vector3f Transform::TransformVector(const Vector3f& vector) const
{
    Vector3f v = vector;
    for (const Transform* a = this; a != nullptr; a = a->m_Father)
        v = RotateVectorByQuat(a->m_LocalRotation, Scale(a->m_LocalScale, v));
    return v;
}

Vector3f Transform::InverseTransformVector(const Vector3f& vector) const
{
    const Vector3f inFather = m_Father != nullptr ? m_Father->InverseTransformVector(vector) : vector;
    Vector3f local = RotateVectorByQuat(Conjugate(m_LocalRotation), inFather);
    if (m_LocalTransformType != kNoScaleTransform)
        local = Scale(local, InverseSafe(m_LocalScale));
    return local;
}

Vector3f Transform::TransformPointWithLocalOffset(const Vector3f& point, const Vector3f& offset) const
{
    return point - TransformPoint(offset) + GetPosition();
}

void Transform::SetPositionWithLocalOffset(const Vector3f& point, const Vector3f& offset)
{
    SetPosition(TransformPointWithLocalOffset(point, offset));
}

void Transform::RotateAroundLocal(const Vector3f& localAxis, float radians)
{
    m_LocalRotation = Normalize(m_LocalRotation * AxisAngleToQuaternion(localAxis, radians));
    SendTransformChanged(kRotationChanged);
}

void Transform::RotateAroundLocalSafe(const Vector3f& localAxis, float radians)
{
    if (Dot(localAxis, localAxis) <= Vector3f::epsilon)
        return;
    RotateAroundLocal(Normalize(localAxis), radians);
}

void Transform::RotateAround(const Vector3f& worldAxis, float radians)
{
    RotateAroundLocal(InverseTransformDirection(worldAxis), radians);
}

void Transform::RotateAroundSafe(const Vector3f& worldAxis, float radians)
{
    RotateAroundLocalSafe(InverseTransformDirection(worldAxis), radians);
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(GetRotation(), direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return RotateVectorByQuat(Conjugate(GetRotation()), direction);
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    m_LocalPosition = m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position;
}

void Transform::SetPosition(const Vector3f& position)
{
    SetLocalPosition(m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetLocalRotation(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation);
}

void Transform::SetRotationSafe(const Quaternionf& rotation)
{
    SetLocalRotationSafe(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation);
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    m_LocalRotation = m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation;
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position;
    m_LocalRotation = m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation;
}

void Transform::SetPositionAndRotationSafe(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationSafeWithoutNotification(position, rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetPositionAndRotationSafeWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    m_LocalPosition = m_Father != nullptr ? m_Father->InverseTransformPoint(position) : position;
    m_LocalRotation = NormalizeSafe(m_Father != nullptr ? Conjugate(m_Father->GetRotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationWithoutNotification(position, rotation);
    SendTransformChanged(kPositionChanged | kRotationChanged);
}

void Transform::SetWorldRotationAndScaleWithoutNotification(const Matrix3x3f& rotationAndScale)
{
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
    Matrix3x3f inverse = GetWorldRotationAndScale();
    inverse.Invert();
    Matrix3x3f scale;
    MultiplyMatrices3x3(inverse, rotationAndScale, scale);
    m_LocalScale = Vector3f(scale.Get(0, 0), scale.Get(1, 1), scale.Get(2, 2));
    RecalculateTransformType();
}

void Transform::SetWorldRotationAndScale(const Matrix3x3f& rotationAndScale)
{
    SetWorldRotationAndScaleWithoutNotification(rotationAndScale);
    SendTransformChanged(kPositionChanged | kRotationChanged | kScaleChanged);
}

// ---- matrices ----

int Transform::CalculateLocalTransformMatrix(Matrix4x4f& matrix) const
{
    if (m_LocalTransformType == kNoScaleTransform)
        matrix.SetTR(m_LocalPosition, m_LocalRotation);
    else
        matrix.SetTRS(m_LocalPosition, m_LocalRotation, m_LocalScale);
    return m_LocalTransformType;
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f matrix;
    CalculateTransformMatrix(matrix);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    // Each transform's inverse local matrix, applied after its father's: L(n)^-1 ... L(root)^-1.
    Matrix4x4f result;
    result.SetIdentity();
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
    {
        Matrix4x4f inverse;
        if (t->m_LocalTransformType != kNoScaleTransform)
        {
            inverse.SetScale(InverseSafe(t->m_LocalScale));
            Matrix4x4f trInverse;
            trInverse.SetTRInverse(t->m_LocalPosition, t->m_LocalRotation);
            inverse *= trInverse;
        }
        else
            inverse.SetTRInverse(t->m_LocalPosition, t->m_LocalRotation);
        result *= inverse;
    }
    return result;
}

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTR(position, rotation);
    return matrix;
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f position;
    Quaternionf rotation;
    GetPositionAndRotation(position, rotation);
    Matrix4x4f matrix;
    matrix.SetTRInverse(position, rotation);
    return matrix;
}

int Transform::CalculateTransformMatrixDisableScale(Matrix4x4f& matrix) const
{
    Vector3f position;
    Quaternionf rotation;
    const int type = GetPositionAndRotationWithTransformType(position, rotation);
    matrix.SetTR(position, rotation);
    return type;
}

int Transform::CalculateTransformMatrixScaleDelta(Matrix4x4f& matrix) const
{
    Matrix4x4f world;
    const int type = CalculateTransformMatrix(world);
    if ((type & (kUniformScaleTransform | kNonUniformScaleTransform)) == 0)
    {
        matrix.SetIdentity();
        return type;
    }
    matrix = Multiply(GetWorldToLocalMatrixNoScale(), world);
    matrix.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    return type;
}

void Transform::CalculateScaleOnlyMatrix(Matrix4x4f& full, Matrix4x4f& scaleOnly) const
{
    scaleOnly = Multiply(GetWorldToLocalMatrixNoScale(), full);
    scaleOnly.SetPosition(Vector3f(0.0f, 0.0f, 0.0f));
    full = GetLocalToWorldMatrixNoScale();
}

void Transform::CalculateTransformMatrixIterative() const
{
    Matrix4x4f world;
    CalculateLocalTransformMatrix(world);
    int type = m_LocalTransformType;
    for (const Transform* a = m_Father; a != nullptr; a = a->m_Father)
    {
        if (a->m_CacheValid)
        {
            world = Multiply(a->m_CachedLocalToWorld, world);
            type = CombineTransformType(type, a->m_CachedWorldTransformType);
            break;
        }
        Matrix4x4f local;
        a->CalculateLocalTransformMatrix(local);
        world = Multiply(local, world);
        type = CombineTransformType(type, a->m_LocalTransformType);
    }
    m_CachedLocalToWorld = world;
    m_CachedWorldTransformType = static_cast<uint8_t>(FinishTransformType(type));
    m_CacheValid = true;
    ForgetSubtreeNotified();
}

int Transform::CalculateTransformMatrix(Matrix4x4f& matrix) const
{
    if (!m_CacheValid)
    {
        const Transform* chain[kMaxCachedChain];
        int count = 0;
        const Transform* base = nullptr;
        for (const Transform* t = this; t != nullptr; t = t->m_Father)
        {
            if (t->m_CacheValid)
            {
                base = t;
                break;
            }
            if (count == kMaxCachedChain)
            {
                // Deeper than the chain holds: compute the next ancestor on its own, no recursion.
                t->CalculateTransformMatrixIterative();
                base = t;
                break;
            }
            chain[count++] = t;
        }
        // The cached world type already folds the parity of its whole chain, so combining with it
        // gives the parity up to the root.
        int running = base != nullptr ? base->m_CachedWorldTransformType : 0;
        const Matrix4x4f* above = base != nullptr ? &base->m_CachedLocalToWorld : nullptr;
        for (int i = count - 1; i >= 0; --i)
        {
            const Transform* entry = chain[i];
            Matrix4x4f local;
            entry->CalculateLocalTransformMatrix(local);
            if (above != nullptr)
                MultiplyMatrices4x4(above, &local, &entry->m_CachedLocalToWorld);
            else
                entry->m_CachedLocalToWorld = local;
            running = CombineTransformType(running, entry->m_LocalTransformType);
            entry->m_CachedWorldTransformType = static_cast<uint8_t>(FinishTransformType(running));
            entry->m_CacheValid = true;
            entry->ForgetSubtreeNotified();
            above = &entry->m_CachedLocalToWorld;
        }
    }
    matrix = m_CachedLocalToWorld;
    return m_CachedWorldTransformType;
}

// ---- hierarchy ----

void Transform::RemoveChild(Transform* child)
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (m_Children[i].GetPointer() == child)
        {
            m_Children.erase(m_Children.begin() + i);
            return;
        }
    }
}

bool Transform::IsChildOrSameTransform(const Transform* transform, const Transform* ancestor)
{
    for (const Transform* t = transform; t != nullptr; t = t->m_Father)
        if (t == ancestor)
            return true;
    return false;
}

bool Transform::SetParent(Transform* father, SetParentOption options)
{
    if (father == m_Father.GetPointer())
        return true;
    GameObject* self = GetGameObjectPtr();
    GameObject* newFatherObject = father != nullptr ? father->GetGameObjectPtr() : nullptr;
    GameObject* oldFatherObject = m_Father != nullptr ? m_Father->GetGameObjectPtr() : nullptr;
    if ((self != nullptr && self->IsDestroying()) || (newFatherObject != nullptr && newFatherObject->IsDestroying()))
        return false;
    if ((oldFatherObject != nullptr && oldFatherObject->IsActivating())
        || (newFatherObject != nullptr && newFatherObject->IsActivating()))
    {
        DebugStringToFile("Cannot change GameObject hierarchy while activating or deactivating the parent.", 0,
            __FILE__, __LINE__, kLogModeError, GetInstanceID());
        return false;
    }
    if (father != nullptr && IsChildOrSameTransform(father, this))
        return false;

    const bool notify = (options & kDisableNotifications) == 0;
    if (notify)
        SendBeforeParentingChanged();

    Vector3f worldPosition;
    Quaternionf worldRotation;
    Matrix3x3f worldRotationAndScale;
    Rectf worldRect;
    const bool keepWorld = (options & kWorldPositionStays) != 0;
    const bool keepRect = keepWorld && GetClassID() == kClassIDRectTransform && s_GetRectWorldSpace != nullptr
        && s_SetRectWorldSpace != nullptr;
    if (keepWorld)
    {
        GetPositionAndRotation(worldPosition, worldRotation);
        worldRotationAndScale = GetWorldRotationAndScale();
        if (keepRect)
            s_GetRectWorldSpace(*this, worldPosition, worldRect);
    }

    Transform* oldFather = m_Father;
    if (oldFather != nullptr)
        oldFather->RemoveChild(this);
    if (father != nullptr)
    {
        father->m_Children.push_back(ImmediatePtr<Transform>(this));
        father->ForgetChildrenNotified();
    }
    m_Father = father;

    if (notify)
    {
        if (keepWorld)
        {
            SetPositionAndRotationSafeWithoutNotification(worldPosition, worldRotation);
            SetWorldRotationAndScaleWithoutNotification(worldRotationAndScale);
            if (keepRect)
                s_SetRectWorldSpace(*this, worldPosition, worldRect);
            SendTransformChanged(kParentingChanged);
        }
        else
            SendTransformChanged(kParentingChanged | kScaleChanged | kRotationChanged | kPositionChanged);
        MessageData data;
        if (oldFatherObject != nullptr)
            oldFatherObject->SendMessageAny(kTransformChildrenChanged, data);
        if (newFatherObject != nullptr)
            newFatherObject->SendMessageAny(kTransformChildrenChanged, data);
    }

    // A root that gets a father leaves its scene; a transform that becomes a root joins the active one.
    if (oldFather == nullptr)
        VeltoScene::RemoveRootFromScene(*this, true);
    if (father == nullptr && IsSceneRoot())
    {
        if (RuntimeSceneManager* manager = GetSceneManagerPtr())
        {
            if (VeltoScene* active = manager->GetActiveScene())
                VeltoScene::AddRootToScene(*active, *this);
        }
    }
    SetCacheDirty();
    return true;
}

void Transform::SetSiblingIndexInternal(int index, bool notify)
{
    if (m_Father == nullptr)
        return;
    dynamic_array<ImmediatePtr<Transform>>& siblings = m_Father->m_Children;
    if (static_cast<size_t>(index) < siblings.size() && siblings[index].GetPointer() == this)
        return;
    size_t target = static_cast<size_t>(static_cast<unsigned>(index));
    if (target > siblings.size() - 1)
        target = siblings.size() - 1;
    m_Father->RemoveChild(this);
    siblings.insert(siblings.begin() + target, ImmediatePtr<Transform>(this));
    if (notify)
        SendTransformChanged(kSiblingOrderChanged);
}

void Transform::RemoveFromParent(bool sendMessages)
{
    Transform* father = m_Father;
    if (father == nullptr)
        return;
    const bool messages = sendMessages && GetGameObjectPtr() != nullptr;
    if (messages)
        SendBeforeParentingChanged();
    if (!father->m_Children.empty() && father->m_Children.back().GetPointer() == this)
        father->m_Children.pop_back();
    else
        father->RemoveChild(this);
    if (messages)
    {
        SendTransformChanged(kParentingChanged);
        if (GameObject* fatherObject = father->GetGameObjectPtr())
        {
            MessageData data;
            fatherObject->SendMessageAny(kTransformChildrenChanged, data);
        }
    }
}

void Transform::DetachFromFatherQuietly()
{
    RemoveFromParent(false);
    m_Father = nullptr;
}

void Transform::MoveAfter(const Transform* sibling)
{
    if (sibling == nullptr)
    {
        SetSiblingIndexInternal(0, true);
        return;
    }
    if (IsChildOrSameTransform(sibling, this) || m_Father == nullptr || m_Father->m_Children.size() <= 1)
        return;
    dynamic_array<ImmediatePtr<Transform>>& siblings = m_Father->m_Children;
    m_Father->RemoveChild(this);
    const int found = m_Father->Find(sibling);
    const size_t target = found < m_Father->GetChildrenCount() ? static_cast<size_t>(found) + 1 : siblings.size();
    siblings.insert(siblings.begin() + target, ImmediatePtr<Transform>(this));
    SendTransformChanged(kSiblingOrderChanged);
}

void Transform::ClearChild(Transform* child)
{
    RemoveChild(child);
}

void Transform::ClearChildrenParentPointer()
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        Transform* child = m_Children[i].GetPointer();
        if (child != nullptr && child->m_Father.GetPointer() == this)
            child->m_Father = nullptr;
    }
}

int Transform::Find(const Transform* child) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (m_Children[i].GetPointer() == child)
            return static_cast<int>(i);
    return GetChildrenCount();
}

Transform* Transform::FindPreviousSibling() const
{
    if (m_Father == nullptr)
        return nullptr;
    const int index = m_Father->Find(this);
    if (index == 0 || index >= m_Father->GetChildrenCount())
        return nullptr;
    return m_Father->m_Children[index - 1].GetPointer();
}

int Transform::GetTransformDepth(const Transform& transform)
{
    int depth = 0;
    for (const Transform* t = transform.m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

VeltoScene* Transform::GetScene() const
{
    if (m_SceneRootNode.IsInList())
        return m_Scene;
    const Transform* root = this;
    while (root->m_Father != nullptr)
        root = root->m_Father;
    return root->m_Scene;
}

int Transform::GetOrder() const
{
    if (m_Father == nullptr)
        return 0;
    for (size_t i = 0; i < m_Father->m_Children.size(); ++i)
        if (m_Father->m_Children[i].GetPointer() == this)
            return static_cast<int>(i);
    return 0;
}

Transform& Transform::GetRoot()
{
    Transform* t = this;
    while (t->m_Father != nullptr)
        t = t->m_Father;
    return *t;
}

bool Transform::IsSceneRoot() const
{
    return m_Father == nullptr && !IsPersistent();
}

// ---- notifications ----

void Transform::SendTransformChanged(int mask)
{
    int m = mask | m_PendingChangeMask;
    const int childMask = m | kChangedByAncestor | kPositionChanged;
    if (m_PendingChangeMask != 0)
        m &= ~kChangedByAncestor;
    m_PendingChangeMask = 0;
    m_CacheValid = false;
    m_HasChanged = true;

    // The game object is looked up only for a message: a hierarchy's notification otherwise stays
    // on the cache lines of the transforms' own change state.
    GameObject* gameObject
        = m_TransformChangedInterest != 0 || (m & kParentingChanged) != 0 ? GetGameObjectPtr() : nullptr;
    if (gameObject != nullptr)
    {
        if (m_TransformChangedInterest != 0)
        {
            MessageData data;
            data.SetData(m, MessageIdentifier::kIntParameter);
            gameObject->SendMessageAny(kTransformChanged, data);
        }
        if ((m & (kParentingChanged | kSiblingOrderChanged)) != 0)
        {
            gameObject->TransformParentHasChanged();
            MessageData data;
            gameObject->SendMessageAny(kTransformParentChanged, data);
        }
    }
    // Children whose subtrees all are in the notified state would only be told again what they
    // hold: without parenting bits nothing there sends a message or changes, so the walk stops.
    const bool parentingBits = (childMask & (kParentingChanged | kSiblingOrderChanged)) != 0;
    if (parentingBits || !m_ChildrenNotified)
    {
        for (size_t i = 0; i < m_Children.size(); ++i)
            m_Children[i]->SendTransformChanged(childMask);
        // Looked at after the whole walk: a message handler may have changed any part of it.
        m_ChildrenNotified = AreChildrenNotified();
    }
    m_SubtreeNotified = m_ChildrenNotified && IsInNotifiedState();
}

bool Transform::AreChildrenNotified() const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
        if (!m_Children[i]->m_SubtreeNotified)
            return false;
    return true;
}

void Transform::SendTransformChangedToModifiedTransforms()
{
    if (m_PendingChangeMask != 0)
    {
        SendTransformChanged(m_PendingChangeMask);
        return;
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendTransformChangedToModifiedTransforms();
}

void Transform::SendBeforeParentingChanged()
{
    if (GameObject* gameObject = GetGameObjectPtr())
    {
        MessageData data;
        gameObject->SendMessageAny(kBeforeTransformParentChanged, data);
    }
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SendBeforeParentingChanged();
}

void Transform::BroadcastMessageAny(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* gameObject = GetGameObjectPtr())
        gameObject->SendMessageAny(message, data);
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->BroadcastMessageAny(message, data);
}

void Transform::SetCacheDirty()
{
    m_CacheValid = false;
    m_HasChanged = true;
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->SetCacheDirty();
}

int Transform::CalculateSupportedMessages()
{
    GameObject* gameObject = GetGameObjectPtr();
    return gameObject != nullptr && gameObject->WillHandleMessage(kTransformChanged) ? 8 : 0;
}

void Transform::SupportedMessagesDidChange(int mask)
{
    m_TransformChangedInterest = static_cast<uint8_t>(mask & 8);
    ForgetSubtreeNotified();
}

IMPLEMENT_OBJECT_SERIALIZE(Transform)

IMPLEMENT_OBJECT_CLASS(Transform)
} // namespace Velto

void RegisterClass_Transform()
{
    Object::RegisterInitializeClassCallback(
        kClassIDTransform, &Velto::Transform::RegisterClass, nullptr, nullptr, nullptr);
}
