#pragma once

#include "Modules/Animation/Director/DirectorTypes.h"
#include "Modules/Animation/Director/PlayableTypes.h"
#include "Runtime/Objects/ObjectModel/DeclareObjectSerialize.h"
#include "Runtime/Objects/SceneGraph/Behaviour.h"

// A component that plays one graph through its own controller. Subclasses choose the stages they
// process in, their time mode and what a topology change means to them; enabling or disabling
// the component does not touch its graph.
class DirectorPlayer : public Behaviour
{
    DECLARE_OBJECT_CLASS(DirectorPlayer, Behaviour)

public:
    DirectorPlayer(MemLabelIdentifier label, ObjectCreationMode mode);
    ~DirectorPlayer() override;

    void MainThreadCleanup() override;
    void AwakeFromLoad(AwakeFromLoadMode mode) override;
    void AddToManager() override { }
    void RemoveFromManager() override { }
    DECLARE_OBJECT_SERIALIZE()
    // In the header: derived players (the Animator) instantiate it from their own files.
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        transfer.Align();
    }

    virtual void GetStages(dynamic_array<StageDesc>& stages);
    // Called from prepare jobs: an override must not rely on the main thread.
    virtual void PostProcessTopologyChangeMultithreaded(const FrameData& frameData, Playable* root, int port);
    virtual void SetTimeUpdateMode(DirectorUpdateMode) { }
    virtual DirectorUpdateMode GetTimeUpdateMode() const { return kDirectorUpdateModeGameTime; }
    virtual void SetTime(double time);
    virtual double GetTime() const;
    virtual void Play(Playable* root, MonoObject* userData);
    virtual void Stop();
    virtual void OnShutdown() { }
    virtual void SetPrepareStage();

    PlayableController* GetController() const { return m_Controller; }

    // The stage callback of the base: one process walk per job.
    static void OnProcessStage(const dynamic_array<DirectorJob>& jobs);

private:
    PlayableController* m_Controller;
};

void RegisterClass_DirectorPlayer();
