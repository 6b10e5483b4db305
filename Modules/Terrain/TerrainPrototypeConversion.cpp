#include "Modules/Terrain/TerrainPrototypeConversion.h"

#include "Modules/Terrain/TerrainScriptingClasses.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/ScriptingBackend.h"
#include "Runtime/Mono/ScriptingExceptions.h"
#include "Runtime/Mono/ScriptingObjectUtilities.h"
#include "Runtime/Objects/ObjectModel/Object.h"

namespace
{
// One managed object's fields, looked up by name in its own class.
class ManagedFields
{
public:
    explicit ManagedFields(MonoObject* object)
        : m_Object(object)
        , m_Class(mono_object_get_class(object))
    {
    }

protected:
    MonoClassField* Field(const char* name) const { return mono_class_get_field_from_name(m_Class, name); }

    MonoObject* m_Object;
    MonoClass* m_Class;
};

// Copies each named field into the native prototype.
class ManagedFieldReader : public ManagedFields
{
public:
    using ManagedFields::ManagedFields;

    template<class T>
    void Value(const char* name, T& value) const
    {
        if (MonoClassField* field = Field(name))
            mono_field_get_value(m_Object, field, &value);
    }
    // A reference to the field's object by instance id; 0 for none or an object that is gone.
    template<class T>
    void Reference(const char* name, PPtr<T>& reference) const
    {
        MonoObject* wrapper = nullptr;
        Value(name, wrapper);
        Object* native
            = wrapper != nullptr ? static_cast<Object*>(Scripting::GetCachedPtrFromScriptingWrapper(wrapper)) : nullptr;
        reference = PPtr<T>(native != nullptr ? native->GetInstanceID() : 0);
    }
};

// Copies the native prototype into each named field.
class ManagedFieldWriter : public ManagedFields
{
public:
    using ManagedFields::ManagedFields;

    template<class T>
    void Value(const char* name, T& value) const
    {
        if (MonoClassField* field = Field(name))
            mono_field_set_value(m_Object, field, &value);
    }
    // Reference fields take the wrapper itself, not its address; null when the object is gone.
    template<class T>
    void Reference(const char* name, PPtr<T>& reference) const
    {
        if (MonoClassField* field = Field(name))
            mono_field_set_value(m_Object, field, Scripting::ScriptingWrapperFor(static_cast<T*>(reference)));
    }
};

// The managed field of each native field, one list per prototype kind for both directions.
template<class Visitor>
void VisitFields(SplatPrototype& prototype, const Visitor& visit)
{
    visit.Reference("m_Texture", prototype.texture);
    visit.Reference("m_NormalMap", prototype.normalMap);
    visit.Value("m_TileSize", prototype.tileSize);
    visit.Value("m_TileOffset", prototype.tileOffset);
    visit.Value("m_SpecularMetallic", prototype.specularMetallic);
    visit.Value("m_Smoothness", prototype.smoothness);
}

template<class Visitor>
void VisitFields(DetailPrototype& prototype, const Visitor& visit)
{
    visit.Reference("m_Prototype", prototype.prototype);
    visit.Reference("m_PrototypeTexture", prototype.prototypeTexture);
    visit.Value("m_HealthyColor", prototype.healthyColor);
    visit.Value("m_DryColor", prototype.dryColor);
    visit.Value("m_MinWidth", prototype.minWidth);
    visit.Value("m_MaxWidth", prototype.maxWidth);
    visit.Value("m_MinHeight", prototype.minHeight);
    visit.Value("m_MaxHeight", prototype.maxHeight);
    visit.Value("m_NoiseSpread", prototype.noiseSpread);
    visit.Value("m_BendFactor", prototype.bendFactor);
    visit.Value("m_RenderMode", prototype.renderMode);
    visit.Value("m_UsePrototypeMesh", prototype.usePrototypeMesh);
}

template<class Visitor>
void VisitFields(TreePrototype& prototype, const Visitor& visit)
{
    visit.Reference("m_Prefab", prototype.prefab);
    visit.Value("m_BendFactor", prototype.bendFactor);
}

MonoClass* ManagedClassOf(const SplatPrototype*)
{
    return GetTerrainScriptingClasses().splatPrototype;
}
MonoClass* ManagedClassOf(const DetailPrototype*)
{
    return GetTerrainScriptingClasses().detailPrototype;
}
MonoClass* ManagedClassOf(const TreePrototype*)
{
    return GetTerrainScriptingClasses().treePrototype;
}
} // namespace

template<class Prototype>
MonoArray* PrototypesToMono(const std::vector<Prototype>& prototypes)
{
    MonoClass* klass = ManagedClassOf(static_cast<const Prototype*>(nullptr));
    if (klass == nullptr)
        return nullptr;
    MonoArray* array = scripting_array_new(klass, sizeof(MonoObject*), prototypes.size());
    for (size_t i = 0; i < prototypes.size(); ++i)
    {
        // A new managed object with its field initialisers run, then filled from the prototype.
        MonoObject* managed = mono_object_new(mono_domain_get(), klass);
        mono_runtime_object_init(managed);
        Prototype copy = prototypes[i];
        VisitFields(copy, ManagedFieldWriter(managed));
        mono_array_setref(array, i, managed);
    }
    return array;
}

template<class Prototype>
bool PrototypesToCpp(MonoArray* array, std::vector<Prototype>& prototypes)
{
    prototypes.clear();
    if (array == nullptr)
        return true;
    const uintptr_t count = scripting_array_length(array);
    prototypes.resize(count);
    for (uintptr_t i = 0; i < count; ++i)
    {
        MonoObject* element = mono_array_get(array, MonoObject*, i);
        if (element == nullptr)
        {
            Scripting::RaiseNullException("Element %d is null", static_cast<int>(i));
            prototypes.clear();
            return false;
        }
        VisitFields(prototypes[i], ManagedFieldReader(element));
    }
    return true;
}

template MonoArray* PrototypesToMono(const std::vector<SplatPrototype>&);
template MonoArray* PrototypesToMono(const std::vector<DetailPrototype>&);
template MonoArray* PrototypesToMono(const std::vector<TreePrototype>&);
template bool PrototypesToCpp(MonoArray*, std::vector<SplatPrototype>&);
template bool PrototypesToCpp(MonoArray*, std::vector<DetailPrototype>&);
template bool PrototypesToCpp(MonoArray*, std::vector<TreePrototype>&);
