using VeltoEngine;

namespace TestScripts
{
    // The ray, sphere and line forms of the physics queries against unit boxes "near" (z 5) and
    // "far" (z 9): their faces towards the origin are at z 4.5 and 8.5.
    public static class PhysicsQueryChecks
    {
        public static string Run()
        {
            var c = new CheckTable();
            Ray ahead = new Ray(Vector3.zero, Vector3.forward);
            RaycastHit hit;
            c.True("Raycast(Ray) hits", Physics.Raycast(ahead, out hit, 100f));
            c.Near("Raycast(Ray) distance", hit.distance, 4.5f, 1e-3f);
            c.Same("Raycast(Ray) collider", hit.collider != null ? hit.collider.name : "none", "near");
            c.False("Raycast(Ray) short", Physics.Raycast(ahead, 3f));
            c.True("Raycast(Ray) without a hit record", Physics.Raycast(ahead));
            c.Same("RaycastAll(Ray)", Physics.RaycastAll(ahead, 100f).Length, 2);
            c.Same("RaycastAll(Ray) short", Physics.RaycastAll(ahead, 6f).Length, 1);

            // Beside the boxes a ray misses; a sphere of radius 0.5 still touches their edges.
            Ray beside = new Ray(new Vector3(0.9f, 0f, 0f), Vector3.forward);
            c.False("Raycast beside", Physics.Raycast(beside, 100f));
            c.True("SphereCast(Ray) beside", Physics.SphereCast(beside, 0.5f, out hit, 100f));
            c.Same("SphereCast(Ray) collider", hit.collider != null ? hit.collider.name : "none", "near");
            c.True("SphereCast(origin, ...)", Physics.SphereCast(new Vector3(0.9f, 0f, 0f), 0.5f, Vector3.forward, out hit, 100f));
            c.Same("SphereCastAll", Physics.SphereCastAll(beside, 0.5f, 100f).Length, 2);

            c.False("Linecast short of the box", Physics.Linecast(Vector3.zero, new Vector3(0f, 0f, 4f)));
            c.True("Linecast into the box", Physics.Linecast(Vector3.zero, new Vector3(0f, 0f, 6f), out hit));
            c.Near("Linecast point", hit.point, new Vector3(0f, 0f, 4.5f), 1e-3f);
            return c.Result();
        }
    }
}
