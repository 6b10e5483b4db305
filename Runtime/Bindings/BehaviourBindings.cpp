// Behaviour: the enabled flag, and whether the behaviour runs (enabled on an active game object).
#include "VeltoEngineBehaviourBindings.gen.h"

bool Behaviour_Get_Custom_PropEnabled(ReadOnlyScriptingObjectOfType<Behaviour> self)
{
    Behaviour* behaviour = self.GetReference();
    return behaviour != nullptr && behaviour->GetEnabled();
}
bool Behaviour_Get_Custom_PropIsActiveAndEnabled(ReadOnlyScriptingObjectOfType<Behaviour> self)
{
    Behaviour* behaviour = self.GetReference();
    return behaviour != nullptr && behaviour->IsAddedToManager();
}
