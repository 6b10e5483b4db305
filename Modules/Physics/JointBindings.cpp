// The internal calls of the joints and CharacterController that do more than forward.
#include "DynamicsBindings.gen.h"

#include "Runtime/Mono/ScriptingObjectUtilities.h"

// ---- Joint ----
MonoObject* Joint_Get_Custom_PropConnectedBody(ReadOnlyScriptingObjectOfType<Velto::Joint> self)
{
    Velto::Joint* joint = self.GetReference();
    return joint != nullptr ? Scripting::ScriptingWrapperFor(static_cast<Rigidbody*>(joint->GetConnectedBody()))
                            : nullptr;
}
void Joint_Set_Custom_PropConnectedBody(
    ReadOnlyScriptingObjectOfType<Velto::Joint> self, ReadOnlyScriptingObjectOfType<Rigidbody> value)
{
    if (Velto::Joint* joint = self.GetReference())
        joint->SetConnectedBody(PPtr<Rigidbody>(value.GetInstanceID()));
}

// ---- HingeJoint ----

// ---- SpringJoint ----

// ---- CharacterJoint ----

// ---- ConfigurableJoint ----
// ---- CharacterController ----
