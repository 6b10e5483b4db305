using System;
using System.Collections.Generic;
using System.Text;
using VeltoEngine;
using VeltoEngine.Experimental.Director;

namespace TestScripts
{
    // A scripted graph node that writes each frame call it gets to one shared log; it may release
    // its engine node while it processes.
    public class RecordingScriptPlayable : Playable
    {
        public static StringBuilder s_Log = new StringBuilder();
        public string m_Name = "";
        public bool m_ReleaseWhileProcessing;

        public override void PrepareFrame(FrameData info)
        {
            s_Log.Append("Prepare " + m_Name + " " + info.frameId + " " + info.time.ToString("0.000") + ";");
        }

        public override void ProcessFrame(FrameData info, object playerData)
        {
            s_Log.Append("Process " + m_Name + " " + info.frameId + " " + info.time.ToString("0.000") + ";");
            if (m_ReleaseWhileProcessing)
            {
                Dispose();
                s_Log.Append("valid " + IsValid() + ";");
            }
        }
    }

    // The playable calls as scripts make them; an exception comes back as "Type|message".
    public static class DirectorCalls
    {
        static string Describe(Exception e) { return e.GetType().FullName + "|" + e.Message; }

        static string Try(Func<object> call)
        {
            try { return Convert.ToString(call()); }
            catch (Exception e) { return Describe(e); }
        }

        public static Playable MakeRecordingPlayable(string name, bool releaseWhileProcessing)
        {
            RecordingScriptPlayable playable = new RecordingScriptPlayable();
            playable.m_Name = name;
            playable.m_ReleaseWhileProcessing = releaseWhileProcessing;
            return playable;
        }

        public static string TakeLog()
        {
            string log = RecordingScriptPlayable.s_Log.ToString();
            RecordingScriptPlayable.s_Log.Length = 0;
            return log;
        }

        public static string Play(DirectorPlayer player, Playable root)
        {
            try { player.Play(root); return "played"; }
            catch (Exception e) { return Describe(e); }
        }

        public static string PlayerTimes(DirectorPlayer player, Playable root)
        {
            return Try(() =>
            {
                player.Play(root);
                player.SetTimeUpdateMode(DirectorUpdateMode.UnscaledGameTime);
                player.SetTime(2.5);
                string text = player.GetTimeUpdateMode() + " " + player.GetTime().ToString("0.0");
                player.Stop();
                return text + " " + player.GetTime().ToString("0.0");
            });
        }

        // Released twice, then each instance call in turn.
        public static string ReleasedTwice()
        {
            Playable playable = new Playable();
            playable.Dispose();
            playable.Dispose();
            string[] results = {
                Try(() => playable.time),
                Try(() => { playable.state = PlayState.Paused; return "set"; }),
                Try(() => playable.inputCount),
                Try(() => playable.GetOutputs()),
                Try(() => playable.GetInputWeight(0)),
                Try(() => playable.GetUniqueID()),
                Try(() => { playable.GetInputs(new List<Playable>()); return "filled"; }),
                Try(() => { playable.ClearInputs(); return "cleared"; }),
                Try(() => playable.IsValid()),
            };
            return string.Join(";", results);
        }

        // Two sources into one node, read back through every connection call.
        public static string Connections()
        {
            Playable mixer = new Playable();
            Playable a = new Playable();
            Playable b = new Playable();
            StringBuilder text = new StringBuilder();
            Playable[] fresh = a.GetOutputs();
            text.Append("fresh outputs " + fresh.Length + " " + (fresh[0] == null) + ";");
            text.Append("connect " + Playable.Connect(a, mixer) + " " + Playable.Connect(b, mixer) + ";");
            text.Append("counts " + mixer.inputCount + " " + mixer.outputCount + ";");
            text.Append("inputs " + (mixer.GetInput(0) == a) + " " + (mixer.GetInput(1) == b) + " "
                + (mixer.GetInput(2) == null) + " " + (mixer.GetInput(-1) == null) + ";");
            text.Append("output " + (a.GetOutput(0) == mixer) + ";");
            mixer.SetInputWeight(0, 0.25f);
            mixer.SetInputWeight(0, -0.5f);
            text.Append("weights " + mixer.GetInputWeight(0) + " " + mixer.GetInputWeight(2) + ";");
            List<Playable> list = new List<Playable> { b, b, b, b, b };
            mixer.GetInputs(list);
            text.Append("list " + list.Count + " " + (list[0] == a) + " " + (list[1] == b) + ";");
            text.Append("null list " + Try(() => { mixer.GetInputs(null); return "filled"; }) + ";");
            Playable[] inputs = mixer.GetInputs();
            text.Append("array " + inputs.Length + " " + (inputs[1] == b) + ";");
            text.Append("no source " + Playable.Connect(null, mixer, 0, 0) + " " + (mixer.GetInput(0) == null) + ";");
            Playable.Disconnect(mixer, 1);
            text.Append("disconnected " + (mixer.GetInput(1) == null) + " " + (b.GetOutput(0) == null) + ";");
            Playable.Disconnect(mixer, 7);
            mixer.ClearInputs();
            text.Append("cleared " + mixer.inputCount + ";");
            text.Append("ids " + (a.GetUniqueID() != b.GetUniqueID()));
            mixer.Dispose();
            a.Dispose();
            b.Dispose();
            return text.ToString();
        }
    }
}
