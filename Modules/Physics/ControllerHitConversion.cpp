#include "Modules/Physics/ControllerHitConversion.h"

#include "Modules/Physics/CharacterController.h"
#include "Modules/Physics/PhysicsScriptingClasses.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/MessageHandler.h"

#include <cstring>

namespace
{
template<class T>
bool SetControllerHitField(MonoObject* object, MonoClass* klass, const char* name, const T& value)
{
    MonoClassField* field = scripting_class_get_field_from_name(klass, name);
    if (field == nullptr)
        return false;
    std::memcpy(reinterpret_cast<char*>(object) + scripting_field_get_offset(field), &value, sizeof(value));
    return true;
}

// The managed hit with its fields in the order scripts read them, or null when the engine
// assembly's class is missing or lacks one of them.
MonoObject* MakeManagedControllerHit(CharacterController& controller, const RecordedControllerColliderHit& hit)
{
    MonoClass* klass = GetPhysicsScriptingClasses().controllerColliderHit;
    MonoObject* object = klass != nullptr ? scripting_object_new(klass) : nullptr;
    if (object == nullptr)
        return nullptr;
    const bool complete = MonoSetObjectField(object, "m_Controller", Scripting::ScriptingWrapperFor(&controller))
        && MonoSetObjectField(object, "m_Collider", Scripting::ScriptingWrapperFor(hit.collider))
        && SetControllerHitField(object, klass, "m_Point", hit.point)
        && SetControllerHitField(object, klass, "m_Normal", hit.normal)
        && SetControllerHitField(object, klass, "m_MoveDirection", hit.motionDirection)
        && SetControllerHitField(object, klass, "m_MoveLength", hit.motionLength)
        && SetControllerHitField(object, klass, "m_Push", 0);
    return complete ? object : nullptr;
}
} // namespace

bool PrepareControllerHitMessage(
    CharacterController& controller, const RecordedControllerColliderHit& hit, MessageData& data)
{
    if (GetMonoManagerPtr() == nullptr)
    {
        data.SetScriptingObject(nullptr);
        return true;
    }
    MonoObject* managed = MakeManagedControllerHit(controller, hit);
    if (managed == nullptr)
    {
        DebugStringToFile(
            "OnControllerColliderHit is not sent: the engine assembly's VeltoEngine.ControllerColliderHit "
            "is missing or lacks one of m_Controller, m_Collider, m_Point, m_Normal, m_MoveDirection, "
            "m_MoveLength, m_Push.",
            0, __FILE__, __LINE__, kLogModeError, controller.GetInstanceID());
        return false;
    }
    data.SetScriptingObject(reinterpret_cast<ScriptingObjectPtr>(managed));
    return true;
}
