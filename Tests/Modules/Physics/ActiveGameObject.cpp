#include "Tests/Modules/Physics/ActiveGameObject.h"

#include "Runtime/Objects/ObjectModel/ClassRegistry.h"
#include "Runtime/Objects/SceneGraph/GameObject.h"
#include "Runtime/Objects/SceneGraph/Transform.h"

Velto::GameObject& MakeActiveGameObject(const Vector3f& position)
{
    Velto::GameObject* gameObject
        = static_cast<Velto::GameObject*>(Object::Produce(kClassIDGameObject, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->Reset();
    Velto::Transform* transform
        = static_cast<Velto::Transform*>(Object::Produce(kClassIDTransform, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(transform);
    transform->Reset();
    transform->SetPosition(position);
    gameObject->Activate();
    return *gameObject;
}
