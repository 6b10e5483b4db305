#include "Modules/Physics/ControllerHitConversion.h"

#include "Modules/Physics/CharacterController.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

#include <cstring>

namespace
{
template<class T>
void SetControllerHitField(MonoObject* object, MonoClass* klass, const char* name, const T& value)
{
    MonoClassField* field = scripting_class_get_field_from_name(klass, name);
    if (field != nullptr)
        std::memcpy(reinterpret_cast<char*>(object) + scripting_field_get_offset(field), &value, sizeof(value));
}
} // namespace

MonoObject* ConvertControllerHitToMono(CharacterController& controller, const RecordedControllerColliderHit& hit)
{
    MonoManager* mono = GetMonoManagerPtr();
    MonoClass* klass
        = mono != nullptr ? mono->GetBuiltinMonoClass("ControllerColliderHit", "VeltoEngine", true) : nullptr;
    if (klass == nullptr)
        return nullptr;
    MonoObject* object = scripting_object_new(klass);
    if (object == nullptr)
        return nullptr;
    MonoSetObjectField(object, "m_Controller", Scripting::ScriptingWrapperFor(&controller));
    MonoSetObjectField(object, "m_Collider", Scripting::ScriptingWrapperFor(hit.collider));
    SetControllerHitField(object, klass, "m_Point", hit.point);
    SetControllerHitField(object, klass, "m_Normal", hit.normal);
    SetControllerHitField(object, klass, "m_MoveDirection", hit.motionDirection);
    SetControllerHitField(object, klass, "m_MoveLength", hit.motionLength);
    SetControllerHitField(object, klass, "m_Push", 0);
    return object;
}
