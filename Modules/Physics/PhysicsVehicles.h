#pragma once

#include "Platform/PhysicsKit/PxVehicle.h"

class Collider;

// The scene's wheeled vehicles, one per rigid body with wheel colliders: their list, the wheels'
// query results beside it, and the indices whose filter tags must be written anew. A vehicle's
// tag ((index + 1) << 16 in word 2 of its shapes' and wheels' query data) keeps a wheel's ray off
// its own vehicle.
namespace PhysicsVehicles
{
// With the scene: the lists' first capacity, and their release.
void CreateRegistry();
void CleanupRegistry();

int AddVehicle(physx::PxVehicleNoDrive* vehicle, physx::PxU32 wheelCount, physx::PxWheelQueryResult* results);
// Swap-removal: the last vehicle takes the index, and its body learns it.
void RemoveVehicle(physx::PxVehicleNoDrive* vehicle, int index);
void InvalidateVehicle(int index);
// Once per fixed step before the scene simulates: tags written, wheels cast and advanced.
void UpdateVehicles(float fixedDeltaTime);
// Wheels standing on the collider's shape are put in the air before the shape goes.
void ResetWheelQueriesTouchingCollider(const Collider& collider);

int GetVehicleCount();
physx::PxVehicleNoDrive* GetVehicle(int index);
// The sum of the vehicles' wheel counts, each rounded up to a multiple of 4.
physx::PxU32 GetRaycastCount();
} // namespace PhysicsVehicles
