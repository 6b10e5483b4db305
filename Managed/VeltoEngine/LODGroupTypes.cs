namespace VeltoEngine
{
    public enum LODFadeMode { None = 0, CrossFade = 1, SpeedTree = 2 }

    // One level of detail: the screen height down to which it is drawn, the share of it that
    // cross-fades, and its renderers (the engine fills the array with renderer components).
    public struct LOD
    {
        public float screenRelativeTransitionHeight;
        public float fadeTransitionWidth;
        public Component[] renderers;

        public LOD(float screenRelativeTransitionHeight, Component[] renderers)
        {
            this.screenRelativeTransitionHeight = screenRelativeTransitionHeight;
            fadeTransitionWidth = 0f;
            this.renderers = renderers;
        }
    }

    public sealed partial class LODGroup : Component
    {
        public Vector3 localReferencePoint
        {
            get { Vector3 value; INTERNAL_get_localReferencePoint(out value); return value; }
            set { INTERNAL_set_localReferencePoint(ref value); }
        }
    }
}
