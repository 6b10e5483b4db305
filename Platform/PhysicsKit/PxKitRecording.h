#pragma once

#include "Platform/PhysicsKit/PxSimulationEventCallback.h"

#include <string>
#include <vector>

// The kit's test interface. In the recording mode every kit call appends one entry to the call log
// (its operation, the kit id of the object it was made on, its arguments as text); getters answer
// what was set, simulate moves nothing, and fetchResults delivers the reports a test scripted.
// The Bullet mode simulates. The mode is chosen before the physics object is created.
namespace physx
{
enum class PxKitBackend
{
    kBullet,
    kRecording
};

struct PxKitCall
{
    std::string operation;
    int object;
    std::string arguments;
};

void PxKitSetBackend(PxKitBackend backend);
PxKitBackend PxKitGetBackend();

const std::vector<PxKitCall>& PxKitCallLog();
void PxKitClearCallLog();
// Entries whose operation is this name; "operation(arguments)" lines of the log.
int PxKitCountCalls(const char* operation);
std::vector<std::string> PxKitCallLines();

// The next PxCreateBasePhysics returns null.
void PxKitRefuseNextPhysics();

// Reports the next fetchResults of the scene delivers in the recording mode, in the order scripted.
// A contact report names its actors and shapes; each pair carries its own events and points.
void PxKitScriptContactReport(const PxContactPairHeader& header, const std::vector<PxContactPair>& pairs);
void PxKitScriptTriggerReport(const PxTriggerPair& pair);
void PxKitScriptConstraintBreak(const PxConstraintInfo& info);
void PxKitClearScriptedReports();
} // namespace physx
