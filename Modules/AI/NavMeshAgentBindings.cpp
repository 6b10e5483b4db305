// The internal calls of NavMeshAgent.
#include "NavMeshAgentBindings.gen.h"

#include "Runtime/Bindings/PropertyBindingMacros.h"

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
VELTO_SCALAR_CALLS(NavMeshAgent, NavMeshAgent, AreaMask, int, GetAreaMask(), SetAreaMask)

// On the mesh while it holds a place in the crowd.
VELTO_GETTER_CALL(NavMeshAgent, NavMeshAgent, IsOnNavMesh, bool, IsPlaced())

bool NavMeshAgent_CUSTOM_INTERNAL_CALL_SetDestination(ScriptAgent self, const Vector3f& target)
{
    NavMeshAgent* agent = self.GetReference();
    return agent != nullptr && agent->SetDestination(target);
}

bool NavMeshAgent_CUSTOM_INTERNAL_CALL_Warp(ScriptAgent self, const Vector3f& newPosition)
{
    NavMeshAgent* agent = self.GetReference();
    return agent != nullptr && agent->Warp(newPosition);
}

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

// An index below 0 reaches the agent as one above 31, which it refuses.
float NavMeshAgent_CUSTOM_GetAreaCost(ScriptAgent self, int areaIndex)
{
    NavMeshAgent* agent = self.GetReference();
    return agent != nullptr ? agent->GetAreaCost(static_cast<unsigned>(areaIndex)) : 0.0f;
}

void NavMeshAgent_CUSTOM_SetAreaCost(ScriptAgent self, int areaIndex, float areaCost)
{
    if (NavMeshAgent* agent = self.GetReference())
        agent->SetAreaCost(static_cast<unsigned>(areaIndex), areaCost);
}

float NavMeshAgent_CUSTOM_GetLayerCost(ScriptAgent self, int layer)
{
    return NavMeshAgent_CUSTOM_GetAreaCost(self, layer);
}

void NavMeshAgent_CUSTOM_SetLayerCost(ScriptAgent self, int layer, float cost)
{
    NavMeshAgent_CUSTOM_SetAreaCost(self, layer, cost);
}
