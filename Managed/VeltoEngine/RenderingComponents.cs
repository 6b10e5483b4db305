namespace VeltoEngine
{
    public sealed partial class TrailRenderer : Renderer { }

    public sealed partial class LineRenderer : Renderer
    {
        public void SetWidth(float start, float end) { INTERNAL_CALL_SetWidth(this, start, end); }
        public void SetColors(Color start, Color end) { INTERNAL_CALL_SetColors(this, ref start, ref end); }
        public void SetVertexCount(int count) { INTERNAL_CALL_SetVertexCount(this, count); }
        public void SetPosition(int index, Vector3 position) { INTERNAL_CALL_SetPosition(this, index, ref position); }
    }

    public sealed partial class Projector : Behaviour { }

    public sealed class Flare : Object { }

    public sealed partial class LensFlare : Behaviour
    {
        public Color color
        {
            get { Color value; INTERNAL_get_color(out value); return value; }
            set { INTERNAL_set_color(ref value); }
        }
    }

    public sealed partial class Skybox : Behaviour { }

    public sealed partial class OcclusionArea : Component
    {
        public Vector3 center
        {
            get { Vector3 value; INTERNAL_get_center(out value); return value; }
            set { INTERNAL_set_center(ref value); }
        }
        public Vector3 size
        {
            get { Vector3 value; INTERNAL_get_size(out value); return value; }
            set { INTERNAL_set_size(ref value); }
        }
    }

    public sealed partial class OcclusionPortal : Component { }
}
