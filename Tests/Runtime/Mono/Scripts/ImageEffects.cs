using VeltoEngine;

namespace TestScripts
{
    // Image effects as scripts write them; each records what it was given.
    public class FirstEffect : MonoBehaviour
    {
        void OnRenderImage(RenderTexture source, RenderTexture destination)
        {
            Recorder.Add("First:" + (source == null) + (destination == null));
        }
    }

    public class SecondEffect : MonoBehaviour
    {
        void Start() { Recorder.Add("SecondStart"); }
        void OnRenderImage(RenderTexture source, RenderTexture destination) { Recorder.Add("Second"); }
    }

    public class OpaqueEffect : MonoBehaviour
    {
        [ImageEffectOpaque]
        [ImageEffectTransformsToLDR]
        void OnRenderImage(RenderTexture source, RenderTexture destination) { Recorder.Add("Opaque"); }
    }
}
