#include "Modules/Networking/ObservedBodyState.h"

#include "Modules/Networking/BitstreamPacker.h"
#include "Runtime/Core/Interfaces/IAnimationStateNetworkProvider.h"
#include "Runtime/Core/Interfaces/IPhysics.h"

#include <vector>

namespace
{
const float kBodyPositionTolerance = 1e-5f;
const float kBodyRotationTolerance = 1e-4f;
const float kBodyVelocityTolerance = 1e-5f;
const float kAnimationTolerance = 0.01f;
} // namespace

bool SerializeRigidbody(Rigidbody& body, BitstreamPacker& packer)
{
    IPhysics* physics = GetIPhysics();
    if (physics == nullptr)
        return false;
    IPhysics::RigidBodyState state;
    physics->GetRigidBodyState(body, &state);
    packer.Serialize(state.position, kBodyPositionTolerance);
    packer.Serialize(state.rotation, kBodyRotationTolerance);
    packer.Serialize(state.velocity, kBodyVelocityTolerance);
    packer.Serialize(state.angularVelocity, kBodyVelocityTolerance);
    if (packer.IsReading() && packer.IsValid())
        physics->SetRigidBodyState(body, state);
    return packer.HasChanged();
}

bool SerializeAnimation(Animation& animation, BitstreamPacker& packer)
{
    IAnimationStateNetworkProvider* provider = GetIAnimationStateNetworkProvider();
    if (provider == nullptr)
        return false;
    // The count is this peer's own: both ends have the same animation.
    const int count = provider->GetNetworkAnimationStateCount(animation);
    if (count <= 0)
        return packer.HasChanged();
    std::vector<AnimationStateForNetwork> states(static_cast<size_t>(count));
    provider->GetNetworkAnimationState(animation, states.data(), count);
    for (AnimationStateForNetwork& state : states)
    {
        packer.Serialize(state.enabled);
        packer.Serialize(state.weight, kAnimationTolerance);
        packer.Serialize(state.time, kAnimationTolerance);
    }
    if (packer.IsReading() && packer.IsValid())
        provider->SetNetworkAnimationState(animation, states.data(), count);
    return packer.HasChanged();
}
