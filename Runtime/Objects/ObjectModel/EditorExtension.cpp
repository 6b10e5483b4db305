#include "Runtime/Objects/ObjectModel/EditorExtension.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"

namespace
{
// Asset and scene objects are made 16-byte aligned so that derived classes may hold vector data.
Object* ProduceEditorExtension(MemLabelIdentifier label, ObjectCreationMode mode)
{
    return VELTO_NEW_ALIGNED(EditorExtension, label, 16)(label, mode);
}
} // namespace

EditorExtension::~EditorExtension() { }

void EditorExtension::RegisterClass()
{
    RegisterClassWithBase<EditorExtension>(&ProduceEditorExtension);
}

void RegisterClass_EditorExtension()
{
    Object::RegisterInitializeClassCallback(
        kClassIDEditorExtension, &EditorExtension::RegisterClass, nullptr, nullptr, nullptr);
}
