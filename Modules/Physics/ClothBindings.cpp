// The internal calls of Cloth. Two switches cross as floats and the solver frequency as one
// byte; the array properties copy whole lists both ways.
#include "DynamicsBindings.gen.h"

#include "Modules/Physics/PhysicsScriptingClasses.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/ClassIDs.h"

#include <cstring>

namespace
{
typedef ReadOnlyScriptingObjectOfType<Velto::Cloth> ClothArg;

// The managed pair: two references, as the runtime lays them out.
struct ScriptingClothSphereColliderPair
{
    MonoObject* first;
    MonoObject* second;
};

static_assert(sizeof(Velto::Cloth::ClothConstrainCoefficients) == 8, "a managed coefficient is two floats");

// The instance id of the object a wrapper caches, or 0 for a null or destroyed one.
int InstanceIDOfWrapper(MonoObject* wrapper)
{
    Object* object
        = wrapper != nullptr ? static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper)) : nullptr;
    return object != nullptr ? object->GetInstanceID() : 0;
}

template<class T>
MonoObject* WrapperOfReference(const PPtr<T>& reference)
{
    T* object = reference;
    return object != nullptr ? Scripting::ScriptingWrapperFor(object) : nullptr;
}

MonoArray* ClothVectorArray(const dynamic_array<Vector3f>& values)
{
    return CreateScriptingArray(
        values.empty() ? nullptr : values.data(), static_cast<int>(values.size()), GetCoreScriptingClasses().vector3);
}
} // namespace

// Switches that cross as floats: any value but 0.0 (a NaN too) turns them on.
float Cloth_Get_Custom_PropUseContinuousCollision(ClothArg self)
{
    Velto::Cloth* cloth = self.GetReference();
    return cloth != nullptr && cloth->GetUseContinuousCollision() ? 1.0f : 0.0f;
}
void Cloth_Set_Custom_PropUseContinuousCollision(ClothArg self, float value)
{
    if (Velto::Cloth* cloth = self.GetReference())
        cloth->SetUseContinuousCollision(value != 0.0f);
}
float Cloth_Get_Custom_PropUseVirtualParticles(ClothArg self)
{
    Velto::Cloth* cloth = self.GetReference();
    return cloth != nullptr && cloth->GetUseVirtualParticles() ? 1.0f : 0.0f;
}
void Cloth_Set_Custom_PropUseVirtualParticles(ClothArg self, float value)
{
    if (Velto::Cloth* cloth = self.GetReference())
        cloth->SetUseVirtualParticles(value != 0.0f);
}

// The frequency crosses as its low byte.
bool Cloth_Get_Custom_PropSolverFrequency(ClothArg self)
{
    Velto::Cloth* cloth = self.GetReference();
    return cloth != nullptr && (cloth->GetSolverFrequency() & 0xFFu) != 0;
}
void Cloth_Set_Custom_PropSolverFrequency(ClothArg self, bool value)
{
    if (Velto::Cloth* cloth = self.GetReference())
        cloth->SetSolverFrequency(value ? 1u : 0u);
}

// Self collision is not simulated: any value is accepted and it reads back off.
bool Cloth_Get_Custom_PropSelfCollision(ClothArg self)
{
    self.GetReference();
    return false;
}
void Cloth_Set_Custom_PropSelfCollision(ClothArg self, bool)
{
    self.GetReference();
}

MonoArray* Cloth_Get_Custom_PropVertices(ClothArg self)
{
    Velto::Cloth* cloth = self.GetReference();
    return cloth != nullptr ? ClothVectorArray(cloth->GetVertices()) : nullptr;
}
MonoArray* Cloth_Get_Custom_PropNormals(ClothArg self)
{
    Velto::Cloth* cloth = self.GetReference();
    return cloth != nullptr ? ClothVectorArray(cloth->GetNormals()) : nullptr;
}

MonoArray* Cloth_Get_Custom_PropCoefficients(ClothArg self)
{
    Velto::Cloth* cloth = self.GetReference();
    MonoManager* mono = GetMonoManagerPtr();
    MonoClass* klass = mono != nullptr ? mono->GetMonoClass("ClothSkinningCoefficient", "VeltoEngine") : nullptr;
    if (cloth == nullptr || klass == nullptr)
        return nullptr;
    const dynamic_array<Velto::Cloth::ClothConstrainCoefficients>& coefficients = cloth->GetCoefficients();
    return CreateScriptingArray(
        coefficients.empty() ? nullptr : coefficients.data(), static_cast<int>(coefficients.size()), klass);
}
void Cloth_Set_Custom_PropCoefficients(ClothArg self, MonoArray* value)
{
    Velto::Cloth* cloth = self.GetReference();
    if (cloth == nullptr)
        return;
    const size_t length = static_cast<size_t>(scripting_array_length_safe(value));
    if (length != cloth->GetCoefficients().size())
    {
        DebugStringToFile(
            "Number of coefficients must match number of vertices!", 0, __FILE__, __LINE__, kLogModeError);
        return;
    }
    if (length != 0)
        cloth->SetCoefficients(Scripting::GetScriptingArrayStart<Velto::Cloth::ClothConstrainCoefficients>(value));
}

MonoArray* Cloth_Get_Custom_PropCapsuleColliders(ClothArg self)
{
    Velto::Cloth* cloth = self.GetReference();
    MonoManager* mono = GetMonoManagerPtr();
    MonoClass* klass = mono != nullptr ? mono->ClassIDToScriptingClass(kClassIDCapsuleCollider) : nullptr;
    if (cloth == nullptr || klass == nullptr)
        return nullptr;
    const std::vector<PPtr<CapsuleCollider>>& capsules = cloth->GetCapsuleColliders();
    MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), capsules.size());
    for (size_t i = 0; i < capsules.size() && array != nullptr; ++i)
        mono_array_setref(array, static_cast<uintptr_t>(i), WrapperOfReference(capsules[i]));
    return array;
}
void Cloth_Set_Custom_PropCapsuleColliders(ClothArg self, MonoArray* value)
{
    if (value == nullptr)
        return Scripting::RaiseNullException("capsuleColliders array is null");
    Velto::Cloth* cloth = self.GetReference();
    if (cloth == nullptr)
        return;
    std::vector<PPtr<CapsuleCollider>>& capsules = cloth->GetCapsuleColliders();
    const size_t length = static_cast<size_t>(scripting_array_length_safe(value));
    capsules.resize(length);
    MonoObject** elements = Scripting::GetScriptingArrayStart<MonoObject*>(value);
    for (size_t i = 0; i < length; ++i)
        capsules[i].SetInstanceID(InstanceIDOfWrapper(elements[i]));
    cloth->SetupColliders();
}

MonoArray* Cloth_Get_Custom_PropSphereColliders(ClothArg self)
{
    Velto::Cloth* cloth = self.GetReference();
    MonoClass* klass = GetMonoManagerPtr() != nullptr ? GetPhysicsScriptingClasses().clothSphereColliderPair : nullptr;
    if (cloth == nullptr || klass == nullptr)
        return nullptr;
    const std::vector<ClothSphereColliderPair>& pairs = cloth->GetSphereColliders();
    MonoArray* array = scripting_array_new(klass, sizeof(ScriptingClothSphereColliderPair), pairs.size());
    if (array == nullptr)
        return nullptr;
    ScriptingClothSphereColliderPair* elements
        = Scripting::GetScriptingArrayStart<ScriptingClothSphereColliderPair>(array);
    // Boehm scans the array conservatively, so writing the references in place is safe.
    for (size_t i = 0; i < pairs.size(); ++i)
    {
        elements[i].first = WrapperOfReference(pairs[i].first);
        elements[i].second = WrapperOfReference(pairs[i].second);
    }
    return array;
}
void Cloth_Set_Custom_PropSphereColliders(ClothArg self, MonoArray* value)
{
    if (value == nullptr)
        return Scripting::RaiseNullException("sphereColliders array is null");
    Velto::Cloth* cloth = self.GetReference();
    if (cloth == nullptr)
        return;
    std::vector<ClothSphereColliderPair>& pairs = cloth->GetSphereColliders();
    const size_t length = static_cast<size_t>(scripting_array_length_safe(value));
    pairs.resize(length);
    const ScriptingClothSphereColliderPair* elements
        = Scripting::GetScriptingArrayStart<ScriptingClothSphereColliderPair>(value);
    for (size_t i = 0; i < length; ++i)
    {
        pairs[i].first.SetInstanceID(InstanceIDOfWrapper(elements[i].first));
        pairs[i].second.SetInstanceID(InstanceIDOfWrapper(elements[i].second));
    }
    cloth->SetupColliders();
}
