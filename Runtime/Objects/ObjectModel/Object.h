#pragma once

#include "Runtime/Core/Allocator/MemoryLabels.h"
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"
#include "Runtime/Objects/ObjectModel/ScriptingObjectBridge.h"
#include "Runtime/Serialization/ObjectCreationMode.h"

#include <cstddef>
#include <cstdint>

struct EventEntry;
class ClassRegistrationContext;
template<bool kSwap>
class StreamedBinaryRead;
template<bool kSwap>
class StreamedBinaryWrite;
class RemapPPtrTransfer;
class ProxyTransfer;
class SafeBinaryRead;

// Called for every subscription of an object's event list: (user data, object, event type).
typedef void (*ObjectEventCallback)(void* userData, class Object* sender, int eventType);

enum ObjectEventType
{
    kRendererBecameVisible = 0,
    kRendererBecameInvisible = 1,
    kWillDestroyEvent = 2,
    kAnimatorClearEvent = 3
};

// The root of every engine object. Objects are made only through Produce, carry an instance id
// under which the id map finds them, and are destroyed through the destruction entry points.
class Object
{
public:
    typedef Object* FactoryFunction(MemLabelIdentifier label, ObjectCreationMode mode);
    typedef void RegisterClassCallback();
    typedef void (*DestroyedObjectCallback)(int instanceID);

    // One record of the class registry.
    struct RTTI
    {
        RTTI* base; // null for Object and for a class whose base was not registered first
        FactoryFunction* factory; // null for Object; abstract classes' factories return null
        ClassIDType classID;
        const char* className;
        int size;
        bool isAbstract;
        bool isSealed;
        bool isDeprecated;
    };

    Object(MemLabelIdentifier label, ObjectCreationMode mode);

    // The virtual operations, in their fixed slot order; every class keeps it and appends behind.
    virtual ~Object();
    virtual void MainThreadCleanup();
    virtual void AwakeFromLoad(AwakeFromLoadMode mode);
    virtual void AwakeFromLoadThreaded();
    virtual void CheckConsistency();
    virtual void Reset();
    virtual void SmartReset();
    virtual const char* GetName() const;
    virtual void SetName(const char* name);
    virtual bool ShouldIgnoreInGarbageDependencyTracking();
    virtual void SetHideFlags(int flags);
    virtual size_t GetRuntimeMemorySize() const;
    virtual ClassIDType GetClassIDVirtualInternal() const;
    virtual void SetCachedScriptingObject(ScriptingObjectPtr wrapper);
    virtual bool GetNeedsPerObjectTypeTree() const;
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite<false>& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<false>& transfer);
    virtual void VirtualRedirectTransfer(RemapPPtrTransfer& transfer);
    virtual void VirtualRedirectTransfer(ProxyTransfer& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryRead<true>& transfer);
    virtual void VirtualRedirectTransfer(SafeBinaryRead& transfer);
    virtual void VirtualRedirectTransfer(StreamedBinaryWrite<true>& transfer);

    // Object itself has no fields; derived transfers call their base's first.
    template<class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }

    // The root's registry statics; every class below declares its own with DECLARE_OBJECT_CLASS.
    static constexpr ClassIDType GetClassIDStatic() { return kClassIDObject; }
    static const char* GetClassStringStatic() { return "Object"; }
    static constexpr bool IsAbstract() { return ClassTableRowHasFlag(kClassIDObject, kClassAbstract); }
    static constexpr bool IsSealed() { return ClassTableRowHasFlag(kClassIDObject, kClassSealed); }

    // ---- instance ----
    int GetInstanceID() const { return m_InstanceID; }
    // Only the id machinery and destruction write the id; the loader sets loaded ids through Produce.
    void SetInstanceID(int instanceID) { m_InstanceID = instanceID; }
    ClassIDType GetClassID() const { return static_cast<ClassIDType>(m_Bits >> kClassIDShift); }
    const char* GetClassName() const;
    bool IsDerivedFrom(ClassIDType baseClassID) const { return IsDerivedFromClassID(GetClassID(), baseClassID); }
    MemLabelIdentifier GetMemoryLabel() const { return static_cast<MemLabelIdentifier>(m_Bits & kMemLabelMask); }
    int GetHideFlags() const { return static_cast<int>((m_Bits >> kHideFlagsShift) & kHideFlagsMask); }
    bool IsPersistent() const { return ((m_Bits >> kPersistentShift) & 1u) != 0; }
    void SetIsPersistent(bool persistent);
    uint32_t GetGCHandle() const { return m_GCHandle; }
    ScriptingObjectPtr GetCachedScriptingObject() const { return m_CachedScriptingObject; }

    // Drops the strong handle of the cached wrapper for a weak one, and back.
    void SetupWeakHandle();
    // Answers whether the wrapper was still alive.
    bool RevertWeakHandle();

    // ---- per-object events (stored by the event manager) ----
    void AddEvent(ObjectEventCallback callback, void* userData);
    void RemoveEvent(ObjectEventCallback callback, void* userData);
    bool HasEvent(ObjectEventCallback callback, void* userData) const;
    void InvokeEvent(int eventType);
    bool HasEventList() const { return m_EventList != nullptr; }
    // Invokes nothing: frees the list (destruction step 1 invokes first).
    void RemoveAllEvents();

    // ---- class registry ----
    static void RegisterClass();
    static void RegisterClass(ClassIDType classID, ClassIDType baseClassID, const char* name, int size,
        FactoryFunction* factory, bool isAbstract, bool isSealed);
    static void RegisterInitializeClassCallback(ClassIDType classID, RegisterClassCallback* registerClass,
        RegisterClassCallback* initClass, RegisterClassCallback* postInitClass, RegisterClassCallback* cleanupClass);
    static RTTI* ClassIDToRTTI(int classID);
    static const char* ClassIDToString(int classID);
    static int StringToClassID(const char* name);
    template<class StringType>
    static int StringToClassID(const StringType& name)
    {
        return StringToClassID(name.c_str());
    }
    static int StringToClassIDCaseInsensitive(const char* name);
    static int GetSuperClassID(int classID);
    static bool IsClassIDSealed(int classID);
    static bool IsClassIDDeprecated(int classID);
    static void MarkDeprecated(int classID);
    static bool IsDerivedFromClassID(int classID, int baseClassID);
    static void FindAllDerivedClasses(
        ClassIDType classID, dynamic_array<ClassIDType>& result, bool onlyNonAbstract = true);
    static void ValidateRegisteredClassID(ClassRegistrationContext& context, int classID, const char* name);
    static int bitsRequired(int value);

    static void InitializeAllClasses();
    static void CallInitializeClass();
    static void CallPostInitializeClass();
    static void CleanupAllClasses();
    static void StaticInitialize();
    static void StaticDestroy();

    // ---- production and instance ids ----
    static Object* Produce(int classID, int instanceID, MemLabelIdentifier label, ObjectCreationMode mode);
    static int AllocateNextLowestInstanceID();
    static void AllocateAndAssignInstanceID(Object* object);
    static void AllocateAndAssignInstanceIDNoLock(Object* object);
    static void RegisterInstanceID(Object* object);
    // Both return whether the map now holds this object at its id (false when another object
    // already had the id, or the id is one the map cannot hold).
    static bool RegisterInstanceIDNoLock(Object* object);
    static void CalculateCachedClassID(Object* object);
    static bool InsertObjectInMap(Object* object);
    // Room in the id map for this many more objects at once, rather than rebuilds as a large batch
    // is registered one by one; the caller holds the lock.
    static void ReserveInstanceIDsNoLock(size_t count);
    // Takes the object out of the id map (destruction step 1); the caller holds the lock.
    static void EraseObjectFromMap(int instanceID);
    static void DoneLoadingManagers();
    static void LockObjectCreation();
    static void UnlockObjectCreation();
    static Object* IDToPointer(int instanceID);
    // Under the object-creation lock, for the loading thread.
    static Object* IDToPointerThreadSafe(int instanceID);
    static size_t GetLoadedObjectCount();
    static void CheckInstanceIDsLoaded(int* instanceIDs, int count);

    static void RegisterDestroyedCallback(DestroyedObjectCallback callback);
    static DestroyedObjectCallback GetDestroyedCallback();

    // ---- queries over the loaded objects ----
    static void FindObjectsOfType(ClassIDType classID, dynamic_array<Object*>& result, bool sorted = false);
    static void FindInstanceIDsOfType(ClassIDType classID, dynamic_array<int>& result, bool sorted = false);
    // The class ids follow as a list ended by -1.
    static void FindObjectsOfTypes(dynamic_array<Object*>& result, ClassIDType first, ...);
    static void FindInstanceIDsOfTypes(dynamic_array<int>& result, ClassIDType first, ...);
    static bool FindAnyObjectOfType(ClassIDType classID);

    // ---- test hooks for the runtime id counter ----
    static int GetInstanceIDCounterForTests();
    static void SetInstanceIDCounterForTests(int counter);

    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

private:
    enum
    {
        kMemLabelBits = 12,
        kMemLabelMask = (1u << kMemLabelBits) - 1,
        kHideFlagsShift = 14,
        kHideFlagsMask = 0x3F,
        kPersistentShift = 20,
        kClassIDShift = 21,
        kClassIDBits = 11,
        kClassIDMask = (1u << kClassIDBits) - 1
    };
    void SetCachedClassID(ClassIDType classID);

    int m_InstanceID;
    // Bits 0-11 memory label, 12-13 reserved, 14-19 hide flags, 20 persistent, 21-31 class id.
    uint32_t m_Bits;
    EventEntry* m_EventList;
    uint32_t m_GCHandle;
    ScriptingObjectPtr m_CachedScriptingObject;
};

// Orders objects by ascending instance id.
bool CompareInstanceID(const Object* left, const Object* right);

// The instance id of the object a message concerns; 0 for none.
inline int GetObjectInstanceID(const Object* object)
{
    return object != nullptr ? object->GetInstanceID() : 0;
}
