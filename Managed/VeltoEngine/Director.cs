using System;
using System.Collections.Generic;
using System.Runtime.InteropServices;

namespace VeltoEngine.Experimental.Director
{
    public enum PlayState { Paused = 0, Playing = 1 }

    public enum DirectorUpdateMode { DSPClock = 0, GameTime = 1, UnscaledGameTime = 2, Manual = 3 }

    // What one frame of a graph hands each node; laid out as the engine writes it (32 bytes).
    [StructLayout(LayoutKind.Sequential)]
    public struct FrameData
    {
        internal uint m_FrameID;
        internal double m_CurrentTime;
        internal double m_LastTime;
        internal float m_TimeScale;

        public int frameId { get { return (int)m_FrameID; } }
        public double time { get { return m_CurrentTime; } }
        public double lastTime { get { return m_LastTime; } }
        public double deltaTime { get { return m_CurrentTime - m_LastTime; } }
        public float timeScale { get { return m_TimeScale; } }
    }

    // A node of a playable graph. Scripts derive from it and override the frame methods; the engine
    // node lives until Dispose, after which every call but Dispose raises.
    public partial class Playable : IDisposable
    {
        // The engine node; it must stay the first field.
        internal IntPtr m_Ptr;
        internal int m_UniqueId;

        public Playable()
        {
            m_UniqueId = GenerateUniqueId();
            InstantiateEnginePlayable();
        }

        public void Dispose() { ReleaseEnginePlayable(); }

        public bool IsValid() { return m_Ptr != IntPtr.Zero; }

        public virtual void PrepareFrame(FrameData info) { }
        public virtual void ProcessFrame(FrameData info, object playerData) { }
        public virtual void OnSetTime(float localTime) { }
        public virtual void OnSetPlayState(PlayState newState) { }

        public static bool Connect(Playable source, Playable target)
        {
            return ConnectInternal(source, target, -1, -1);
        }

        public static bool Connect(Playable source, Playable target, int sourceOutputPort, int targetInputPort)
        {
            return ConnectInternal(source, target, sourceOutputPort, targetInputPort);
        }

        public static void Disconnect(Playable target, int inputPort) { DisconnectInternal(target, inputPort); }

        public float GetInputWeight(int inputIndex) { return GetInputWeightInternal(inputIndex); }

        public void SetInputWeight(int inputIndex, float weight) { SetInputWeightInternal(inputIndex, weight); }

        public void GetInputs(List<Playable> inputList) { GetInputsInternal(inputList); }

        public void GetOutputs(List<Playable> outputList) { GetOutputsInternal(outputList); }

        // Identifies the engine node while it lives.
        public int GetUniqueID() { return GetUniqueIDInternal(); }
    }

    // A component that plays one graph.
    public partial class DirectorPlayer : Behaviour
    {
        public void Play(Playable playable) { PlayInternal(playable, null); }

        public void Play(Playable playable, object customData) { PlayInternal(playable, customData); }
    }
}
