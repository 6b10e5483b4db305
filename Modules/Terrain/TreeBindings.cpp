// The internal calls of the managed tree component.
#include "TerrainsBindings.gen.h"

#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"

MonoObject* Tree_Get_Custom_PropData(ReadOnlyScriptingObjectOfType<Tree> self)
{
    Tree* tree = self.GetReference();
    return tree != nullptr ? Scripting::GetScriptingWrapperForInstanceID(tree->GetTreeData()) : nullptr;
}
void Tree_Set_Custom_PropData(ReadOnlyScriptingObjectOfType<Tree> self, MonoObject* value)
{
    if (Tree* tree = self.GetReference())
        tree->SetTreeData(value != nullptr ? Scripting::GetInstanceIDFromScriptingWrapper(value) : 0);
}
bool Tree_Get_Custom_PropHasSpeedTreeWind(ReadOnlyScriptingObjectOfType<Tree> self)
{
    Tree* tree = self.GetReference();
    return tree != nullptr && tree->GetSpeedTreeWindAsset().Resolve() != nullptr;
}
