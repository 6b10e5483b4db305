#include "Runtime/Mono/MonoLiveness.h"

#include "Runtime/Mono/MonoRuntimeAdditions.h"

#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

// The marks live in a side set rather than in the object headers: the walk reads the runtime
// only through its public interface, and the collector never sees a changed header.
struct LivenessState
{
    MonoClass* filter = nullptr;
    LivenessReportCallback callback = nullptr;
    void* userData = nullptr;
    size_t firstIndex = 0;
    std::vector<MonoObject*> visited;
    std::vector<MonoObject*> workStack;
    std::unordered_set<MonoObject*> marks;
    // Values of the static reference fields, read before the world stopped (reading a static can
    // run a class constructor, which must not happen while other threads are stopped).
    std::vector<MonoObject*> staticRoots;
    // Boxed struct statics are reachable only from here until the walk ends.
    std::vector<uint32_t> pins;
};

namespace
{
const int kReportBatch = 64;
const int kDrainEvery = 128;

bool PassesFilter(LivenessState& state, MonoClass* klass)
{
    return state.filter == nullptr || klass == state.filter || mono_class_is_subclass_of(klass, state.filter, false);
}

bool TypeMayHoldReferences(MonoType* type);

bool ClassHoldsReferences(MonoClass* klass)
{
    if (mono_class_get_rank(klass) > 0)
    {
        MonoClass* element = mono_class_get_element_class(klass);
        return !mono_class_is_valuetype(element) || ClassHoldsReferences(element);
    }
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(current, &iterator))
        {
            if ((mono_field_get_flags(field) & MONO_FIELD_ATTR_STATIC) != 0)
                continue;
            if (TypeMayHoldReferences(mono_field_get_type(field)))
                return true;
        }
    }
    return false;
}

// Strings are not followed: they hold no references.
bool IsFollowedReference(MonoType* type)
{
    switch (mono_type_get_type(type))
    {
    case MONO_TYPE_CLASS:
    case MONO_TYPE_OBJECT:
    case MONO_TYPE_ARRAY:
    case MONO_TYPE_SZARRAY:
        return true;
    case MONO_TYPE_GENERICINST:
        return !mono_class_is_valuetype(mono_class_from_mono_type(type));
    default:
        return false;
    }
}

bool IsWalkedStruct(MonoType* type)
{
    const int code = mono_type_get_type(type);
    if (code != MONO_TYPE_VALUETYPE && code != MONO_TYPE_GENERICINST)
        return false;
    MonoClass* klass = mono_class_from_mono_type(type);
    return mono_class_is_valuetype(klass) && !mono_class_is_enum(klass);
}

bool TypeMayHoldReferences(MonoType* type)
{
    if (IsFollowedReference(type))
        return true;
    if (IsWalkedStruct(type))
        return ClassHoldsReferences(mono_class_from_mono_type(type));
    return false;
}

void Mark(LivenessState& state, MonoObject* object)
{
    if (object == nullptr || state.marks.count(object) != 0)
        return;
    MonoClass* klass = mono_object_get_class(object);
    const bool holdsReferences = ClassHoldsReferences(klass);
    if (!holdsReferences && !PassesFilter(state, klass))
        return;
    state.marks.insert(object);
    state.visited.push_back(object);
    if (holdsReferences)
        state.workStack.push_back(object);
}

void Drain(LivenessState& state);

// A struct's fields at `data`, which points at its first field.
void WalkStruct(LivenessState& state, char* data, MonoClass* klass)
{
    void* iterator = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        if ((mono_field_get_flags(field) & (MONO_FIELD_ATTR_STATIC | MONO_FIELD_ATTR_LITERAL)) != 0)
            continue;
        MonoType* type = mono_field_get_type(field);
        // Field offsets count the object header, which a struct in place does not have.
        char* address = data + mono_field_get_offset(field) - mono_class_instance_size(mono_get_object_class());
        if (IsFollowedReference(type))
            Mark(state, *reinterpret_cast<MonoObject**>(address));
        else if (IsWalkedStruct(type))
            WalkStruct(state, address, mono_class_from_mono_type(type));
    }
}

void WalkObjectFields(LivenessState& state, MonoObject* object, MonoClass* klass)
{
    for (MonoClass* current = klass; current != nullptr; current = mono_class_get_parent(current))
    {
        void* iterator = nullptr;
        while (MonoClassField* field = mono_class_get_fields(current, &iterator))
        {
            if ((mono_field_get_flags(field) & (MONO_FIELD_ATTR_STATIC | MONO_FIELD_ATTR_LITERAL)) != 0)
                continue;
            MonoType* type = mono_field_get_type(field);
            char* address = reinterpret_cast<char*>(object) + mono_field_get_offset(field);
            if (IsFollowedReference(type))
                Mark(state, *reinterpret_cast<MonoObject**>(address));
            else if (IsWalkedStruct(type))
                WalkStruct(state, address, mono_class_from_mono_type(type));
        }
    }
}

void WalkArray(LivenessState& state, MonoArray* array, MonoClass* klass)
{
    MonoClass* element = mono_class_get_element_class(klass);
    const bool valueType = mono_class_is_valuetype(element);
    if (valueType && !ClassHoldsReferences(element))
        return;
    const int size = mono_class_array_element_size(element);
    const uintptr_t length = mono_array_length(array);
    for (uintptr_t index = 0; index < length; ++index)
    {
        char* address = mono_array_addr_with_size(array, size, index);
        if (valueType)
            WalkStruct(state, address, element);
        else
            Mark(state, *reinterpret_cast<MonoObject**>(address));
        if ((index + 1) % kDrainEvery == 0)
            Drain(state);
    }
}

void Process(LivenessState& state, MonoObject* object)
{
    MonoClass* klass = mono_object_get_class(object);
    if (mono_class_get_rank(klass) > 0)
        WalkArray(state, reinterpret_cast<MonoArray*>(object), klass);
    else
        WalkObjectFields(state, object, klass);
}

void Drain(LivenessState& state)
{
    while (!state.workStack.empty())
    {
        MonoObject* object = state.workStack.back();
        state.workStack.pop_back();
        Process(state, object);
    }
}

void ResetState(LivenessState& state)
{
    state.firstIndex = state.visited.size();
    state.workStack.clear();
}

void Report(LivenessState& state)
{
    MonoObject* batch[kReportBatch];
    int count = 0;
    for (size_t index = state.firstIndex; index < state.visited.size(); ++index)
    {
        MonoObject* object = state.visited[index];
        if (!PassesFilter(state, mono_object_get_class(object)))
            continue;
        batch[count++] = object;
        if (count == kReportBatch)
        {
            state.callback(batch, count, state.userData);
            count = 0;
        }
    }
    if (count > 0)
        state.callback(batch, count, state.userData);
}

bool IsSystemImage(MonoImage* image)
{
    if (image == mono_get_corlib())
        return true;
    const char* file = mono_image_get_filename(image);
    const char* root = mono_assembly_getrootdir();
    return file != nullptr && root != nullptr && strncmp(file, root, strlen(root)) == 0;
}

void CollectStaticsOfClass(LivenessState& state, MonoDomain* domain, MonoClass* klass)
{
    void* iterator = nullptr;
    MonoVTable* vtable = nullptr;
    while (MonoClassField* field = mono_class_get_fields(klass, &iterator))
    {
        const uint32_t flags = mono_field_get_flags(field);
        if ((flags & MONO_FIELD_ATTR_STATIC) == 0 || (flags & MONO_FIELD_ATTR_LITERAL) != 0)
            continue;
        MonoType* type = mono_field_get_type(field);
        if (!TypeMayHoldReferences(type))
            continue;
        if (vtable == nullptr)
            vtable = mono_class_vtable(domain, klass);
        if (vtable == nullptr)
            return;
        if (IsFollowedReference(type))
        {
            MonoObject* value = nullptr;
            mono_field_static_get_value(vtable, field, &value);
            if (value != nullptr)
                state.staticRoots.push_back(value);
        }
        else
        {
            // A struct static: box it, and walk the box's fields later.
            MonoClass* structClass = mono_class_from_mono_type(type);
            std::vector<char> storage(mono_class_value_size(structClass, nullptr));
            mono_field_static_get_value(vtable, field, storage.data());
            MonoObject* box = mono_value_box(domain, structClass, storage.data());
            state.pins.push_back(mono_gchandle_new(box, true));
            state.staticRoots.push_back(box);
        }
    }
}

void CollectStatics(LivenessState& state)
{
    MonoDomain* domain = mono_domain_get();
    struct Context
    {
        LivenessState* state;
        MonoDomain* domain;
    } context { &state, domain };
    mono_assembly_foreach(
        [](void* assemblyPointer, void* userData)
        {
            Context& inner = *static_cast<Context*>(userData);
            MonoImage* image = mono_assembly_get_image(static_cast<MonoAssembly*>(assemblyPointer));
            if (image == nullptr || IsSystemImage(image))
                return;
            const int rows = mono_image_get_table_rows(image, MONO_TABLE_TYPEDEF);
            for (int row = 1; row < rows; ++row)
            {
                MonoClass* klass = mono_velto_class_of_type_definition(image, row);
                if (klass == nullptr || mono_type_get_type(mono_class_get_type(klass)) == MONO_TYPE_GENERICINST)
                    continue;
                CollectStaticsOfClass(*inner.state, inner.domain, klass);
            }
        },
        &context);
}
} // namespace

LivenessState* mono_velto_liveness_calculation_begin(
    MonoClass* filter, int count, LivenessReportCallback callback, void* userData)
{
    LivenessState* state = new LivenessState();
    state->filter = filter;
    state->callback = callback;
    state->userData = userData;
    const size_t room = static_cast<size_t>(count > 1000 ? count : 1000);
    state->visited.reserve(room * 4);
    state->workStack.reserve(room);
    state->marks.reserve(room * 4);
    CollectStatics(*state);
    GC_stop_world_external();
    return state;
}

void mono_velto_liveness_calculation_from_statics(LivenessState* state)
{
    ResetState(*state);
    for (MonoObject* root : state->staticRoots)
    {
        MonoClass* klass = mono_object_get_class(root);
        if (mono_class_is_valuetype(klass))
            WalkObjectFields(*state, root, klass);
        else
            Mark(*state, root);
    }
    Drain(*state);
    Report(*state);
}

void mono_velto_liveness_calculation_from_root(MonoObject* root, LivenessState* state)
{
    ResetState(*state);
    if (root != nullptr)
        state->workStack.push_back(root);
    Drain(*state);
    Report(*state);
}

void mono_velto_liveness_calculation_end(LivenessState* state)
{
    GC_start_world_external();
    for (uint32_t pin : state->pins)
        mono_gchandle_free(pin);
    delete state;
}

void mono_velto_liveness_add_object_callback(MonoObject** objects, int count, void* list)
{
    LivenessObjectList& target = *static_cast<LivenessObjectList*>(list);
    for (int index = 0; index < count && target.count < target.room; ++index)
        target.objects[target.count++] = objects[index];
}

namespace
{
MonoClass* ClassOfTypeHandle(uint32_t typeHandle)
{
    MonoObject* type = typeHandle != 0 ? mono_gchandle_get_target(typeHandle) : nullptr;
    return type != nullptr
        ? mono_class_from_mono_type(mono_reflection_type_get_type(reinterpret_cast<MonoReflectionType*>(type)))
        : nullptr;
}

// One walk, from the statics or from the root, collected into a managed array of the filter class.
uint32_t CollectIntoManagedArray(MonoObject* root, bool fromStatics, uint32_t typeHandle)
{
    MonoClass* filter = ClassOfTypeHandle(typeHandle);
    std::vector<MonoObject*> storage(kLivenessManagedLimit);
    LivenessObjectList list { storage.data(), 0, kLivenessManagedLimit };
    LivenessState* state = mono_velto_liveness_calculation_begin(
        filter, kLivenessManagedLimit, &mono_velto_liveness_add_object_callback, &list);
    if (fromStatics)
        mono_velto_liveness_calculation_from_statics(state);
    else
        mono_velto_liveness_calculation_from_root(root, state);
    mono_velto_liveness_calculation_end(state);

    MonoArray* array
        = mono_array_new(mono_domain_get(), filter != nullptr ? filter : mono_get_object_class(), list.count);
    for (int index = 0; index < list.count; ++index)
        mono_array_setref(array, index, list.objects[index]);
    return mono_gchandle_new(reinterpret_cast<MonoObject*>(array), false);
}
} // namespace

uint32_t mono_velto_liveness_calculation_from_statics_managed(uint32_t typeHandle)
{
    return CollectIntoManagedArray(nullptr, true, typeHandle);
}

uint32_t mono_velto_liveness_calculation_from_root_managed(uint32_t rootHandle, uint32_t typeHandle)
{
    return CollectIntoManagedArray(rootHandle != 0 ? mono_gchandle_get_target(rootHandle) : nullptr, false, typeHandle);
}
