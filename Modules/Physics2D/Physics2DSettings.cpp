#include "Modules/Physics2D/Physics2DSettings.h"

#include "Modules/Physics2D/Physics2DState.h"
#include "Modules/Physics2D/PhysicsUtility2D.h"
#include "Runtime/Core/Callbacks/GlobalCallbacks.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/ObjectModel/ImplementObjectSerialize.h"
#include "Runtime/Serialization/AllowNameConversion.h"

#include "box2d/b2_body.h"
#include "box2d/b2_common.h"
#include "box2d/b2_world.h"

#include <algorithm>

namespace
{
bool IsLayerInRange(int layer)
{
    return layer >= 0 && layer < Physics2DSettings::kLayerCount;
}

float ClampSetting(float value)
{
    return Clamp2D(value, Physics2DSettings::kMinValue, Physics2DSettings::kMaxValue);
}
} // namespace

IMPLEMENT_OBJECT_CLASS(Physics2DSettings)
IMPLEMENT_OBJECT_SERIALIZE(Physics2DSettings)

void RegisterClass_Physics2DSettings()
{
    Object::RegisterInitializeClassCallback(kClassIDPhysics2DSettings, &Physics2DSettings::RegisterClass,
        &Physics2DSettings::InitializeClass, nullptr, &Physics2DSettings::CleanupClass);
}

void Physics2DSettings::InitializeClass()
{
    RegisterAllowNameConversion("Physics2DSettings", "m_DeleteStopsCallbacks", "m_ChangeStopsCallbacks");
    GlobalCallbacks::Get().worldObjectsDestroyed.Register(&RecreatePhysicsWorld2D);
    InitializePhysicsManager2D();
}

void Physics2DSettings::CleanupClass()
{
    GlobalCallbacks::Get().worldObjectsDestroyed.Unregister(&RecreatePhysicsWorld2D);
    CleanupPhysicsManager2D();
}

Physics2DSettings::Physics2DSettings(MemLabelIdentifier label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode)
{
    SetDefaults();
}

Physics2DSettings::~Physics2DSettings() = default;

void Physics2DSettings::SetDefaults()
{
    m_Gravity = Vector2f(0.0f, -9.81f);
    m_DefaultMaterial = PPtr<PhysicsMaterial2D>();
    m_VelocityIterations = 8;
    m_PositionIterations = 3;
    m_VelocityThreshold = 1.0f;
    m_MaxLinearCorrection = 0.2f;
    m_MaxAngularCorrection = 8.0f;
    m_MaxTranslationSpeed = 100.0f;
    m_MaxRotationSpeed = 360.0f;
    m_MinPenetrationForPenalty = 0.01f;
    m_BaumgarteScale = 0.2f;
    m_BaumgarteTimeOfImpactScale = 0.75f;
    m_TimeToSleep = 0.5f;
    m_LinearSleepTolerance = 0.01f;
    m_AngularSleepTolerance = 2.0f;
    m_QueriesHitTriggers = true;
    m_QueriesStartInColliders = true;
    m_ChangeStopsCallbacks = false;
    m_LayerCollisionMatrix.assign(kLayerCount, kAllLayersCollide);
}

void Physics2DSettings::Reset()
{
    Super::Reset();
    SetDefaults();
    UpdateBox2DProperties();
}

void Physics2DSettings::CheckConsistency()
{
    Super::CheckConsistency();
    m_VelocityIterations = std::max(m_VelocityIterations, 1);
    m_PositionIterations = std::max(m_PositionIterations, 1);
    m_VelocityThreshold = ClampSetting(m_VelocityThreshold);
    m_MaxLinearCorrection = ClampSetting(m_MaxLinearCorrection);
    m_MaxAngularCorrection = ClampSetting(m_MaxAngularCorrection);
    m_MaxTranslationSpeed = ClampSetting(m_MaxTranslationSpeed);
    m_MaxRotationSpeed = ClampSetting(m_MaxRotationSpeed);
    m_MinPenetrationForPenalty = Clamp2D(m_MinPenetrationForPenalty, kMinValue, 1.0f);
    m_BaumgarteScale = ClampSetting(m_BaumgarteScale);
    m_BaumgarteTimeOfImpactScale = ClampSetting(m_BaumgarteTimeOfImpactScale);
    m_TimeToSleep = ClampSetting(m_TimeToSleep);
    m_LinearSleepTolerance = ClampSetting(m_LinearSleepTolerance);
    m_AngularSleepTolerance = ClampSetting(m_AngularSleepTolerance);
    // Data that is not a number would reach the world as its gravity.
    if (!IsFinite2D(m_Gravity))
        m_Gravity = Vector2f(0.0f, -9.81f);
    // The layer tests read 32 entries.
    m_LayerCollisionMatrix.resize(kLayerCount, kAllLayersCollide);
}

void Physics2DSettings::AwakeFromLoad(AwakeFromLoadMode mode)
{
    Super::AwakeFromLoad(mode);
    UpdateBox2DGravity();
    UpdateBox2DProperties();
}

void Physics2DSettings::UpdateBox2DProperties() const
{
    b2_velocityThreshold = m_VelocityThreshold;
    b2_maxLinearCorrection = m_MaxLinearCorrection;
    b2_maxAngularCorrection = m_MaxAngularCorrection * kDegreesToRadians2D;
    b2_maxTranslation = m_MaxTranslationSpeed;
    b2_maxTranslationSquared = m_MaxTranslationSpeed * m_MaxTranslationSpeed;
    b2_maxRotation = m_MaxRotationSpeed * kDegreesToRadians2D;
    b2_maxRotationSquared = b2_maxRotation * b2_maxRotation;
    b2_polygonRadius = m_MinPenetrationForPenalty;
    b2_baumgarte = m_BaumgarteScale;
    b2_toiBaugarte = m_BaumgarteTimeOfImpactScale;
    b2_timeToSleep = m_TimeToSleep;
    b2_linearSleepTolerance = m_LinearSleepTolerance;
    b2_angularSleepTolerance = m_AngularSleepTolerance * kDegreesToRadians2D;
}

void Physics2DSettings::UpdateBox2DGravity() const
{
    b2World* world = GetPhysicsWorld2D();
    if (world == nullptr)
        return;
    world->SetGravity(b2Vec2(m_Gravity.x, m_Gravity.y));
    if (m_Gravity.x == 0.0f && m_Gravity.y == 0.0f)
        return;
    for (b2Body* body = world->GetBodyList(); body != nullptr; body = body->GetNext())
    {
        if (body->GetType() == b2_dynamicBody && body->GetGravityScale() != 0.0f)
            body->SetAwake(true);
    }
}

void Physics2DSettings::SetGravity(const Vector2f& gravity)
{
    m_Gravity = gravity;
    UpdateBox2DGravity();
}

void Physics2DSettings::SetVelocityIterations(int iterations)
{
    m_VelocityIterations = std::max(iterations, 1);
}

void Physics2DSettings::SetPositionIterations(int iterations)
{
    m_PositionIterations = std::max(iterations, 1);
}

#define VELTO_PHYSICS2D_FLOAT_SETTER(name, field, low, high)                                                           \
    void Physics2DSettings::name(float value)                                                                          \
    {                                                                                                                  \
        field = Clamp2D(value, low, high);                                                                             \
        UpdateBox2DProperties();                                                                                       \
    }

VELTO_PHYSICS2D_FLOAT_SETTER(SetVelocityThreshold, m_VelocityThreshold, kMinValue, kMaxValue)
VELTO_PHYSICS2D_FLOAT_SETTER(SetMaxLinearCorrection, m_MaxLinearCorrection, kMinValue, kMaxValue)
VELTO_PHYSICS2D_FLOAT_SETTER(SetMaxAngularCorrection, m_MaxAngularCorrection, kMinValue, kMaxValue)
VELTO_PHYSICS2D_FLOAT_SETTER(SetMaxTranslationSpeed, m_MaxTranslationSpeed, kMinValue, kMaxValue)
VELTO_PHYSICS2D_FLOAT_SETTER(SetMaxRotationSpeed, m_MaxRotationSpeed, kMinValue, kMaxValue)
VELTO_PHYSICS2D_FLOAT_SETTER(SetMinPenetrationForPenalty, m_MinPenetrationForPenalty, kMinValue, 1.0f)
VELTO_PHYSICS2D_FLOAT_SETTER(SetBaumgarteScale, m_BaumgarteScale, kMinValue, kMaxValue)
VELTO_PHYSICS2D_FLOAT_SETTER(SetBaumgarteTOIScale, m_BaumgarteTimeOfImpactScale, kMinValue, kMaxValue)
VELTO_PHYSICS2D_FLOAT_SETTER(SetTimeToSleep, m_TimeToSleep, kMinValue, kMaxValue)
VELTO_PHYSICS2D_FLOAT_SETTER(SetLinearSleepTolerance, m_LinearSleepTolerance, kMinValue, kMaxValue)
VELTO_PHYSICS2D_FLOAT_SETTER(SetAngularSleepTolerance, m_AngularSleepTolerance, kMinValue, kMaxValue)

#undef VELTO_PHYSICS2D_FLOAT_SETTER

void Physics2DSettings::IgnoreLayerCollision(int layerA, int layerB, bool ignore)
{
    if (!IsLayerInRange(layerA) || !IsLayerInRange(layerB))
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0,
            "Failed IgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1);
        return;
    }
    if (ignore)
    {
        m_LayerCollisionMatrix[layerA] &= ~(1u << layerB);
        m_LayerCollisionMatrix[layerB] &= ~(1u << layerA);
    }
    else
    {
        m_LayerCollisionMatrix[layerA] |= 1u << layerB;
        m_LayerCollisionMatrix[layerB] |= 1u << layerA;
    }
}

bool Physics2DSettings::GetIgnoreLayerCollision(int layerA, int layerB) const
{
    if (!IsLayerInRange(layerA) || !IsLayerInRange(layerB))
    {
        DebugStringToFileFormatted(kLogModeError, __FILE__, __LINE__, 0,
            "Failed GetIgnoreLayerCollision : layer numbers must be between 0 and %d", kLayerCount - 1);
        return false;
    }
    return (m_LayerCollisionMatrix[layerA] & (1u << layerB)) == 0;
}

Physics2DSettings* GetPhysics2DSettingsPtr()
{
    Object* settings = GetManagerFromContext(kPhysics2DSettings);
    return settings != nullptr && settings->IsDerivedFrom(kClassIDPhysics2DSettings)
        ? static_cast<Physics2DSettings*>(settings)
        : nullptr;
}
