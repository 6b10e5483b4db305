// The internal calls of Rigidbody2D, the colliders and PhysicsMaterial2D. The acting object comes
// from its wrapper (a null or destroyed one raises NullReferenceException); the components
// validate and apply the values.
#include "Physics2DBindings.gen.h"

#include "Modules/Physics2D/Physics2DBindingMacros.h"
#include "Modules/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Bindings/ScriptingArrays.h"
#include "Runtime/Core/Allocator/MemoryMacros.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Strings/Format.h"
#include "Runtime/Mono/CoreScriptingClasses.h"
#include "Runtime/Objects/ObjectModel/PPtr.h"
#include "Runtime/Objects/SceneGraph/GameObjectUtility.h"

#include <vector>

namespace
{
typedef ReadOnlyScriptingObjectOfType<Rigidbody2D> Body2DArg;
typedef ReadOnlyScriptingObjectOfType<Collider2D> Collider2DArg;

// A new managed array of the core Vector2 class holding a copy of the points.
MonoArray* PointArray2D(const Vector2f* points, size_t count)
{
    return CreateScriptingArray(points, static_cast<int>(count), GetCoreScriptingClasses().vector2);
}

// The points of a managed Vector2 array (none for a null array).
void PointsOfArray2D(MonoArray* array, Polygon2D::TPath& points)
{
    points.clear();
    const size_t count = static_cast<size_t>(scripting_array_length_safe(array));
    if (count > 0)
    {
        const Vector2fIcall* start = Scripting::GetScriptingArrayStart<Vector2fIcall>(array);
        for (size_t index = 0; index < count; ++index)
            points.push_back(FromIcall2D(start[index]));
    }
}
} // namespace

#define VELTO_2D_VECTOR_CONVERSION(Name, Operation)                                                                    \
    void Rigidbody2D_CUSTOM_INTERNAL_CALL_Rigidbody2D_CUSTOM_INTERNAL_##Name(                                          \
        Body2DArg self, const Vector2fIcall& input, Vector2fIcall& value)                                              \
    {                                                                                                                  \
        if (const Rigidbody2D* body = self.GetReference())                                                             \
            ToIcall2D(body->Operation(FromIcall2D(input)), value);                                                     \
    }

// ---- Rigidbody2D ----

VELTO_2D_VECTOR_PROPERTY(Rigidbody2D, Body2DArg, position, GetPosition, SetPosition)
VELTO_2D_VECTOR_PROPERTY(Rigidbody2D, Body2DArg, velocity, GetVelocity, SetVelocity)
VELTO_2D_VECTOR_PROPERTY(Rigidbody2D, Body2DArg, centerOfMass, GetCenterOfMass, SetCenterOfMass)

void Rigidbody2D_CUSTOM_INTERNAL_get_worldCenterOfMass(Body2DArg self, Vector2fIcall& value)
{
    if (const Rigidbody2D* body = self.GetReference())
        ToIcall2D(body->GetWorldCenterOfMass(), value);
}

bool Rigidbody2D_CUSTOM_IsAwake(Body2DArg self)
{
    const Rigidbody2D* body = self.GetReference();
    return body != nullptr && !body->IsSleeping();
}

void Rigidbody2D_CUSTOM_INTERNAL_CALL_MovePosition(Body2DArg self, const Vector2fIcall& position)
{
    if (Rigidbody2D* body = self.GetReference())
        body->MovePosition(FromIcall2D(position));
}

void Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForce(Body2DArg self, const Vector2fIcall& force, int mode)
{
    if (Rigidbody2D* body = self.GetReference())
        body->AddForce(FromIcall2D(force), mode);
}

void Rigidbody2D_CUSTOM_INTERNAL_CALL_AddRelativeForce(Body2DArg self, const Vector2fIcall& relativeForce, int mode)
{
    if (Rigidbody2D* body = self.GetReference())
        body->AddRelativeForce(FromIcall2D(relativeForce), mode);
}

void Rigidbody2D_CUSTOM_INTERNAL_CALL_AddForceAtPosition(
    Body2DArg self, const Vector2fIcall& force, const Vector2fIcall& position, int mode)
{
    if (Rigidbody2D* body = self.GetReference())
        body->AddForceAtPosition(FromIcall2D(force), FromIcall2D(position), mode);
}

bool Rigidbody2D_CUSTOM_IsTouching(Body2DArg self, Collider2DArg collider)
{
    const Rigidbody2D* body = self.GetReference();
    Collider2D* other = collider.GetPtr();
    return body != nullptr && other != nullptr && body->IsTouching(other);
}

VELTO_2D_VECTOR_CONVERSION(GetPoint, GetPoint)
VELTO_2D_VECTOR_CONVERSION(GetRelativePoint, GetRelativePoint)
VELTO_2D_VECTOR_CONVERSION(GetVector, GetVector)
VELTO_2D_VECTOR_CONVERSION(GetRelativeVector, GetRelativeVector)
VELTO_2D_VECTOR_CONVERSION(GetPointVelocity, GetPointVelocity)
VELTO_2D_VECTOR_CONVERSION(GetRelativePointVelocity, GetRelativePointVelocity)

// ---- Collider2D ----

VELTO_2D_VECTOR_PROPERTY(Collider2D, Collider2DArg, offset, GetOffset, SetOffset)

bool Collider2D_CUSTOM_INTERNAL_CALL_OverlapPoint(Collider2DArg self, const Vector2fIcall& point)
{
    const Collider2D* collider = self.GetReference();
    return collider != nullptr && collider->OverlapPoint(FromIcall2D(point));
}

MonoObject* Collider2D_Get_Custom_PropSharedMaterial(Collider2DArg self)
{
    const Collider2D* collider = self.GetReference();
    if (collider == nullptr)
        return nullptr;
    // Only a material already in memory; data may name an object of another class, whose wrapper
    // managed code would take for a material.
    return Scripting::ScriptingWrapperFor(
        CheckedReferenceCast<PhysicsMaterial2D>(Object::IDToPointer(collider->GetMaterial().GetInstanceID())));
}

void Collider2D_Set_Custom_PropSharedMaterial(
    Collider2DArg self, ReadOnlyScriptingObjectOfType<PhysicsMaterial2D> value)
{
    if (Collider2D* collider = self.GetReference())
        collider->SetMaterial(PPtr<PhysicsMaterial2D>(value.GetInstanceID()));
}

bool Collider2D_CUSTOM_IsTouching(Collider2DArg self, Collider2DArg collider)
{
    Collider2D* own = self.GetReference();
    Collider2D* other = collider.GetPtr();
    return own != nullptr && other != nullptr && other != own && own->IsTouching(other);
}

// ---- circle, box, edge ----

void BoxCollider2D_CUSTOM_INTERNAL_get_size(ReadOnlyScriptingObjectOfType<BoxCollider2D> self, Vector2fIcall& value)
{
    if (const BoxCollider2D* box = self.GetReference())
        ToIcall2D(box->GetSize(), value);
}

void BoxCollider2D_CUSTOM_INTERNAL_set_size(
    ReadOnlyScriptingObjectOfType<BoxCollider2D> self, const Vector2fIcall& value)
{
    if (BoxCollider2D* box = self.GetReference())
        box->SetSize(FromIcall2D(value));
}

int EdgeCollider2D_Get_Custom_PropEdgeCount(ReadOnlyScriptingObjectOfType<EdgeCollider2D> self)
{
    const EdgeCollider2D* edge = self.GetReference();
    return edge != nullptr ? static_cast<int>(edge->GetPoints().size()) - 1 : 0;
}

MonoArray* EdgeCollider2D_Get_Custom_PropPoints(ReadOnlyScriptingObjectOfType<EdgeCollider2D> self)
{
    const EdgeCollider2D* edge = self.GetReference();
    if (edge == nullptr)
        return nullptr;
    return PointArray2D(edge->GetPoints().data(), edge->GetPoints().size());
}

void EdgeCollider2D_Set_Custom_PropPoints(ReadOnlyScriptingObjectOfType<EdgeCollider2D> self, MonoArray* value)
{
    EdgeCollider2D* edge = self.GetReference();
    if (edge == nullptr)
        return;
    Polygon2D::TPath points;
    PointsOfArray2D(value, points);
    if (!edge->SetPoints(points.data(), static_cast<unsigned>(points.size())))
        DebugStringToFile("Invalid points assigned to 2D edge collider.", 0, __FILE__, __LINE__, kLogModeScriptingError,
            edge->GetInstanceID());
}

// ---- polygon ----

MonoArray* PolygonCollider2D_Get_Custom_PropPoints(ReadOnlyScriptingObjectOfType<PolygonCollider2D> self)
{
    const PolygonCollider2D* polygon = self.GetReference();
    if (polygon == nullptr)
        return nullptr;
    if (polygon->GetPoly().GetPathCount() == 0)
        return PointArray2D(nullptr, 0);
    const Polygon2D::TPath& path = polygon->GetPoly().GetPath(0);
    return PointArray2D(path.data(), path.size());
}

void PolygonCollider2D_Set_Custom_PropPoints(ReadOnlyScriptingObjectOfType<PolygonCollider2D> self, MonoArray* value)
{
    PolygonCollider2D* polygon = self.GetReference();
    if (polygon == nullptr)
        return;
    Polygon2D::TPath points;
    PointsOfArray2D(value, points);
    polygon->GetPoly().SetPoints(points.data(), static_cast<unsigned>(points.size()));
    polygon->RefreshPoly();
}

MonoArray* PolygonCollider2D_CUSTOM_GetPath(ReadOnlyScriptingObjectOfType<PolygonCollider2D> self, int index)
{
    if (index < 0)
    {
        Scripting::RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
        return nullptr;
    }
    const PolygonCollider2D* polygon = self.GetReference();
    if (polygon == nullptr)
        return nullptr;
    if (index >= polygon->GetPoly().GetPathCount())
    {
        Scripting::RaiseArgumentException("Path %d does not exist.", index);
        return nullptr;
    }
    const Polygon2D::TPath& path = polygon->GetPoly().GetPath(index);
    return PointArray2D(path.data(), path.size());
}

void PolygonCollider2D_CUSTOM_SetPath(
    ReadOnlyScriptingObjectOfType<PolygonCollider2D> self, int index, MonoArray* points)
{
    if (index < 0)
    {
        Scripting::RaiseArgumentException("Path %d does not exist; negative path index is invalid.", index);
        return;
    }
    PolygonCollider2D* polygon = self.GetReference();
    if (polygon == nullptr)
        return;
    Polygon2D::TPath path;
    PointsOfArray2D(points, path);
    polygon->GetPoly().SetPath(index, path);
    polygon->RefreshPoly();
}

void PolygonCollider2D_Set_Custom_PropPathCount(ReadOnlyScriptingObjectOfType<PolygonCollider2D> self, int value)
{
    PolygonCollider2D* polygon = self.GetReference();
    if (polygon == nullptr)
        return;
    // A negative count would be read as a huge one further down.
    if (value < 0)
    {
        DebugStringToFile(Format("Cannot set a negative path count (%d) on a 2D polygon collider.", value).c_str(), 0,
            __FILE__, __LINE__, kLogModeScriptingError, polygon->GetInstanceID());
        return;
    }
    polygon->GetPoly().SetPathCount(value);
    polygon->RefreshPoly();
}

void PolygonCollider2D_CUSTOM_INTERNAL_CALL_CreatePrimitive(ReadOnlyScriptingObjectOfType<PolygonCollider2D> self,
    int sides, const Vector2fIcall& scale, const Vector2fIcall& offset)
{
    if (sides <= 2)
    {
        ErrorString("Cannot create a 2D polygon primitive collider with less than two sides.");
        return;
    }
    if (!(scale.x > 0.0f) || !(scale.y > 0.0f))
    {
        ErrorString("Cannot create a 2D polygon primitive collider with an axis scale less than or equal to zero.");
        return;
    }
    if (PolygonCollider2D* polygon = self.GetReference())
        polygon->CreatePrimitive(sides, FromIcall2D(scale), FromIcall2D(offset), true);
}

// ---- PhysicsMaterial2D ----

void PhysicsMaterial2D_CUSTOM_Internal_Create(ScriptingObjectOfType<PhysicsMaterial2D> mat, const ICallString& name)
{
    PhysicsMaterial2D* material = VELTO_NEW(PhysicsMaterial2D, kMemBaseObject)(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateAndAssignInstanceID(material);
    Velto::SmartResetObject(*material);
    material->SetName(ICallStringToUTF8(name).c_str());
    Scripting::ConnectScriptingWrapperToObject(mat.GetScriptingObject(), material);
}

#undef VELTO_2D_VECTOR_CONVERSION
