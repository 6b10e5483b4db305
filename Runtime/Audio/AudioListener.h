#pragma once

#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Core/Containers/LinkedList.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Vector3.h"

namespace Velto
{
class GameObject;
}

// The ear of the scene: while listed it gives the kit's listener its position, velocity and
// orientation, and keeps the transform data sources measure against.
class AudioListener : public AudioBehaviour
{
    DECLARE_OBJECT_CLASS(AudioListener, AudioBehaviour)

    AudioListener(MemLabelIdentifier label, ObjectCreationMode mode);
    ~AudioListener() override;

    DECLARE_OBJECT_SERIALIZE()
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }

    void AddToManager() override;
    void RemoveFromManager() override;
    // The manager calls both every frame and fixed step; the listener works in the one it chose.
    void Update() override;
    void FixedUpdate() override;
    void DoUpdate();
    // Chains the units of the game object's filters on the manager's listener-effects group.
    void ApplyFilters();
    // Releases the filters' units, as the manager does before it closes the kit.
    void Cleanup();
    static void InitializeClass();

    const Vector3f& GetLastPosition() const { return m_LastPosition; }
    const Matrix4x4f& GetWorldToLocalMatrix() const { return m_WorldToLocal; }
    int GetUpdateKind() const { return m_UpdateKind; }
    // The velocity update mode scripts set: 0 decides at the first update, 1 fixed step, 2 frame.
    void SetUpdateKind(int kind) { m_UpdateKind = kind; }

    ListNode<AudioListener> m_ManagerNode;

private:
    void DecideUpdateKind();

    Vector3f m_LastPosition;
    int m_UpdateKind;
    Matrix4x4f m_WorldToLocal;
};

// 1 (fixed step) when the game object or an ancestor carries a rigid body of exactly that class,
// else 2 (frame).
int GetAudioAutomaticUpdateMode(const Velto::GameObject& gameObject);

void RegisterClass_AudioListener();
