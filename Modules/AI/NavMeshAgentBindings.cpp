// The internal calls of NavMeshAgent.
#include "NavMeshAgentBindings.gen.h"

namespace
{
// Where the agent is placed in the crowd or not, the agent itself answers: the calls only convert.
typedef ReadOnlyScriptingObjectOfType<NavMeshAgent> ScriptAgent;

// The path argument of the path calls: null raises "(null)" before the agent is looked at.
NavMeshPath* ScriptAgentPath(const ScriptingObjectWithIntPtrField<NavMeshPath>& path)
{
    return Scripting::RaiseIfNull(path.GetPtr());
}
} // namespace

// The walkable mask is the area mask's former name.

// On the mesh while it holds a place in the crowd.

void NavMeshAgent_CUSTOM_GetCurrentOffMeshLinkDataInternal(ScriptAgent self, OffMeshLinkData& value)
{
    value = OffMeshLinkData();
    if (NavMeshAgent* agent = self.GetReference())
        agent->GetCurrentOffMeshLinkData(&value);
}

void NavMeshAgent_CUSTOM_GetNextOffMeshLinkDataInternal(ScriptAgent self, OffMeshLinkData& value)
{
    value = OffMeshLinkData();
    if (NavMeshAgent* agent = self.GetReference())
        agent->GetNextOffMeshLinkData(&value);
}

bool NavMeshAgent_CUSTOM_SetPath(ScriptAgent self, ScriptingObjectWithIntPtrField<NavMeshPath> path)
{
    const NavMeshPath* enginePath = ScriptAgentPath(path);
    if (enginePath == nullptr)
        return false;
    NavMeshAgent* agent = self.GetReference();
    return agent != nullptr && agent->SetPath(enginePath);
}

void NavMeshAgent_CUSTOM_CopyPathTo(ScriptAgent self, ScriptingObjectWithIntPtrField<NavMeshPath> path)
{
    NavMeshPath* enginePath = ScriptAgentPath(path);
    if (enginePath == nullptr)
        return;
    if (NavMeshAgent* agent = self.GetReference())
        agent->CopyPath(enginePath);
}

bool NavMeshAgent_CUSTOM_FindClosestEdge(ScriptAgent self, NavMeshHit& hit)
{
    hit.SetInvalid();
    NavMeshAgent* agent = self.GetReference();
    return agent != nullptr && agent->DistanceToEdge(&hit);
}

bool NavMeshAgent_CUSTOM_INTERNAL_CALL_Raycast(ScriptAgent self, const Vector3f& targetPosition, NavMeshHit& hit)
{
    hit.SetInvalid();
    NavMeshAgent* agent = self.GetReference();
    return agent != nullptr && agent->Raycast(targetPosition, &hit);
}

bool NavMeshAgent_CUSTOM_INTERNAL_CALL_CalculatePathInternal(
    ScriptAgent self, const Vector3f& targetPosition, ScriptingObjectWithIntPtrField<NavMeshPath> path)
{
    NavMeshPath* enginePath = ScriptAgentPath(path);
    if (enginePath == nullptr)
        return false;
    NavMeshAgent* agent = self.GetReference();
    return agent != nullptr && agent->CalculatePolygonPath(targetPosition, enginePath);
}

bool NavMeshAgent_CUSTOM_SamplePathPosition(ScriptAgent self, int areaMask, float maxDistance, NavMeshHit& hit)
{
    hit.SetInvalid();
    NavMeshAgent* agent = self.GetReference();
    return agent != nullptr && agent->SamplePathPosition(areaMask, maxDistance, &hit);
}

float NavMeshAgent_CUSTOM_GetLayerCost(ScriptAgent self, int layer)
{
    return NavMeshAgent_CUSTOM_GetAreaCost(self, layer);
}

void NavMeshAgent_CUSTOM_SetLayerCost(ScriptAgent self, int layer, float cost)
{
    NavMeshAgent_CUSTOM_SetAreaCost(self, layer, cost);
}
