#pragma once

#include "Runtime/Objects/ObjectModel/DeclareObjectClass.h"
#include "Runtime/Objects/ObjectModel/Object.h"

// The common base of game objects, components and named assets. It adds no fields.
class EditorExtension : public Object
{
    DECLARE_OBJECT_CLASS(EditorExtension, Object)

    EditorExtension(MemLabelIdentifier label, ObjectCreationMode mode)
        : Object(label, mode)
    {
    }
    ~EditorExtension() override;
};

void RegisterClass_EditorExtension();
