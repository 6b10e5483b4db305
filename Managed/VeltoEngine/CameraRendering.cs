namespace VeltoEngine
{
    public partial class Camera
    {
        public void SetTargetBuffers(RenderBuffer colorBuffer, RenderBuffer depthBuffer)
        {
            SetTargetBuffersImpl(out colorBuffer, out depthBuffer);
        }

        public void SetTargetBuffers(RenderBuffer[] colorBuffer, RenderBuffer depthBuffer)
        {
            SetTargetBuffersMRTImpl(colorBuffer, out depthBuffer);
        }

        public void ResetReplacementShader() { INTERNAL_CALL_ResetReplacementShader(this); }

        public bool RenderToCubemap(Cubemap cubemap, int faceMask = 63) { return Internal_RenderToCubemapTexture(cubemap, faceMask); }
        public bool RenderToCubemap(RenderTexture cubemap, int faceMask = 63) { return Internal_RenderToCubemapRT(cubemap, faceMask); }

        internal GameObject RaycastTry(Ray ray, float distance, int layerMask, QueryTriggerInteraction queryTriggerInteraction)
        {
            return INTERNAL_CALL_RaycastTry(this, ref ray, distance, layerMask, queryTriggerInteraction);
        }

        internal GameObject RaycastTry2D(Ray ray, float distance, int layerMask)
        {
            return INTERNAL_CALL_RaycastTry2D(this, ref ray, distance, layerMask);
        }
    }
}
