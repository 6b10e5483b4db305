#pragma once

#include "Platform/PhysicsKit/PxFoundation.h"
#include "Platform/PhysicsKit/PxKitRecording.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <new>
#include <string>
#include <utility>
#include <vector>

// What the kit's own files share: allocation through the foundation's allocator, error reports
// through its error callback, object ids and the call log.
namespace physx
{
void* KitAllocate(size_t size, const char* typeName);
void KitDeallocate(void* pointer);

template<class T, class... Args>
T* KitNew(const char* typeName, Args&&... args)
{
    void* memory = KitAllocate(sizeof(T), typeName);
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
}

template<class T>
void KitDelete(T* object)
{
    if (object == nullptr)
        return;
    object->~T();
    KitDeallocate(object);
}

// Takes an object out of a list that holds it at most once, keeping the others' order. Searched
// from the back: what goes is most often what came last (a collider's actor replaced by its body's).
template<class T>
void KitEraseFromList(std::vector<T*>& list, const T* item)
{
    typename std::vector<T*>::reverse_iterator found = std::find(list.rbegin(), list.rend(), item);
    if (found != list.rend())
        list.erase(std::next(found).base());
}

// Reports through the foundation's error callback when the code is within its error level.
void KitReportError(PxErrorCode::Enum code, const char* message, const char* file, int line);
#define PX_KIT_INVALID_PARAMETER(message) KitReportError(PxErrorCode::eINVALID_PARAMETER, message, __FILE__, __LINE__)

int KitNextId();
bool KitIsRecording();
void KitRecordCall(const char* operation, int object, const std::string& arguments = std::string());
// Logs a call for the recording backend. A macro so that the arguments' text, which costs a
// float formatting per value, is only built while recording: every body and shape change of a
// real world passes through here.
#define KIT_RECORD(...)                                                                                                \
    do                                                                                                                 \
    {                                                                                                                  \
        if (::physx::KitIsRecording())                                                                                 \
            ::physx::KitRecordCall(__VA_ARGS__);                                                                       \
    } while (0)

std::string KitText(PxReal value);
std::string KitText(const PxVec3& value);
std::string KitText(const PxQuat& value);
std::string KitText(const PxTransform& value);
std::string KitText(const PxFilterData& value);
std::string KitHex(PxU32 value);
std::string KitJoin(std::initializer_list<std::string> parts);

// The reports a test scripted for the recording mode.
struct KitScriptedContact
{
    PxContactPairHeader header;
    std::vector<PxContactPair> pairs;
};
std::vector<KitScriptedContact>& KitScriptedContacts();
std::vector<PxTriggerPair>& KitScriptedTriggers();
std::vector<PxConstraintInfo>& KitScriptedBreaks();
} // namespace physx
