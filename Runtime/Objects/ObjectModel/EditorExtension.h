#pragma once

#include "Runtime/Objects/ObjectModel/Object.h"

// The common base of game objects, components and named assets. It adds no fields.
class EditorExtension : public Object
{
public:
    typedef Object Super;

    EditorExtension(MemLabelIdentifier label, ObjectCreationMode mode)
        : Object(label, mode)
    {
    }
    ~EditorExtension() override;
    ClassIDType GetClassIDVirtualInternal() const override { return kClassIDEditorExtension; }

    static ClassIDType GetClassIDStatic() { return kClassIDEditorExtension; }
    static const char* GetClassStringStatic() { return "EditorExtension"; }
    static constexpr bool IsAbstract() { return false; }
    static constexpr bool IsSealed() { return false; }
    static void RegisterClass();
};

void RegisterClass_EditorExtension();
