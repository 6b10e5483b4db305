using VeltoEngine;

namespace TestScripts
{
    // The camera's point and ray conversions, each against WorldToViewportPoint: a point in front
    // of the camera goes to the viewport, the screen and back, and each ray passes through it.
    // World values near 10 keep single-precision round trips within 1e-3.
    public static class CameraConversionChecks
    {
        public static string Run(Camera camera)
        {
            var c = new CheckTable();
            camera.transform.position = Vector3.zero;
            camera.transform.rotation = Quaternion.identity;
            Vector3 point = new Vector3(1f, 2f, 10f);
            Vector3 viewport = camera.WorldToViewportPoint(point);
            Rect pixels = camera.pixelRect;
            Vector3 screen = new Vector3(pixels.x + viewport.x * pixels.width, pixels.y + viewport.y * pixels.height, viewport.z);
            c.True("the point is in view", viewport.x > 0.5f && viewport.x < 1f && viewport.y > 0.5f && viewport.y < 1f);
            c.Near("viewport depth is the distance along the view", viewport.z, 10f, 1e-3f);
            c.Near("WorldToScreenPoint", camera.WorldToScreenPoint(point), screen, 1e-2f);
            c.Near("ViewportToScreenPoint", camera.ViewportToScreenPoint(viewport), screen, 1e-2f);
            c.Near("ScreenToViewportPoint", camera.ScreenToViewportPoint(screen), viewport, 1e-4f);
            c.Near("ViewportToWorldPoint", camera.ViewportToWorldPoint(viewport), point, 1e-3f);
            c.Near("ScreenToWorldPoint", camera.ScreenToWorldPoint(screen), point, 1e-3f);
            c.Near("the viewport's centre", camera.ViewportToWorldPoint(new Vector3(0.5f, 0.5f, 5f)), new Vector3(0f, 0f, 5f), 1e-3f);
            Ray fromViewport = camera.ViewportPointToRay(viewport);
            Ray fromScreen = camera.ScreenPointToRay(screen);
            c.Near("ViewportPointToRay passes the point",
                Vector3.Cross(fromViewport.direction, (point - fromViewport.origin).normalized), Vector3.zero, 1e-4f);
            c.Near("ScreenPointToRay passes the point",
                Vector3.Cross(fromScreen.direction, (point - fromScreen.origin).normalized), Vector3.zero, 1e-4f);
            c.True("the rays point away from the camera", fromScreen.direction.z > 0f && fromViewport.direction.z > 0f);
            return c.Result();
        }
    }
}
