#pragma once

#include "Modules/Animation/Director/DirectorTypes.h"
#include "Modules/Animation/Director/PlayableTypes.h"

// The clock and bindings of one played graph. Created by a player's Play, handed to the director
// manager while it plays, and deleted by the manager after Destroy.
class PlayableController
{
public:
    PlayableController();
    ~PlayableController();

    PlayableController(const PlayableController&) = delete;
    PlayableController& operator=(const PlayableController&) = delete;

    void Bind(Playable* root, DirectorPlayer* player, int port, MonoObject* userData);
    void Play();
    void Stop();
    void Destroy();
    void Tick(double delta);
    // One prepare walk from root; answers its topology hash.
    void PrepareFrame(Playable* root, uint64_t& hashOut);
    void SetTime(double time);
    double GetTime() const { return m_FrameData.m_CurrentTime.time; }
    FrameData& GetFrameData() { return m_FrameData; }
    const FrameData& GetFrameData() const { return m_FrameData; }
    void SetPrepareStage(DirectorStage stage);
    DirectorStage GetPrepareStage() const { return m_PrepareStage; }
    void SetTimeUpdateMode(DirectorUpdateMode mode);
    DirectorUpdateMode GetTimeUpdateMode() const { return m_UpdateMode; }
    void GetBindingInfo(
        dynamic_array<DirectorPlayer*>& players, dynamic_array<Playable*>& roots, dynamic_array<int>& ports) const;

    int GetBindingCount() const { return static_cast<int>(m_Roots.size()); }
    DirectorPlayer* GetPlayer(int i) const { return m_Players[i]; }
    Playable* GetRoot(int i) const { return m_Roots[i]; }
    int GetPort(int i) const { return m_Ports[i]; }
    uint64_t GetBindingHash(int i) const { return m_TopologyHashes[i]; }
    bool IsPlaying() const { return m_Playing; }
    bool IsDestroyed() const { return m_Destroyed; }

private:
    DirectorUpdateMode m_UpdateMode;
    dynamic_array<DirectorPlayer*> m_Players;
    dynamic_array<Playable*> m_Roots;
    dynamic_array<uint64_t> m_TopologyHashes;
    dynamic_array<int> m_Ports;
    FrameData m_FrameData;
    DirectorStage m_PrepareStage;
    bool m_Playing;
    bool m_Destroyed;
    uint32_t m_UserDataHandle;
};
