using System;
using VeltoEngine;

namespace TestScripts
{
    // Calls of the physics classes as scripts make them; an exception comes back as its type name.
    public static class PhysicsBindings
    {
        static readonly Vector3 kZero = new Vector3(0, 0, 0);

        static string Hits(RaycastHit[] hits)
        {
            string text = hits == null ? "null" : hits.Length.ToString();
            if (hits != null)
                foreach (RaycastHit hit in hits)
                    text += "|" + hit.distance + "@" + (hit.collider != null ? hit.collider.name : "none");
            return text;
        }

        public static string ZeroDirection()
        {
            RaycastHit hit;
            bool single = Physics.Raycast(kZero, kZero, out hit, 100.0f);
            bool test = Physics.Raycast(kZero, kZero, 100.0f);
            RaycastHit[] all = Physics.RaycastAll(kZero, kZero, 100.0f);
            int written = Physics.RaycastNonAlloc(kZero, kZero, new RaycastHit[4], 100.0f);
            RaycastHit box;
            bool boxCast = Physics.BoxCast(kZero, new Vector3(1, 1, 1), kZero, out box, new Quaternion(0, 0, 0, 1), 100.0f);
            return single + "," + (hit.collider == null) + "," + test + "," + Hits(all) + "," + written + "," + boxCast;
        }

        public static string AlongZ(float length)
        {
            Vector3 direction = new Vector3(0, 0, length);
            RaycastHit hit;
            Physics.Raycast(kZero, direction, out hit, 100.0f);
            RaycastHit[] buffer = new RaycastHit[1];
            int written = Physics.RaycastNonAlloc(kZero, direction, buffer, 100.0f);
            RaycastHit[] casts = Physics.BoxCastAll(kZero, new Vector3(0.1f, 0.1f, 0.1f), direction, new Quaternion(0, 0, 0, 1), 100.0f);
            return hit.distance + "@" + hit.collider.name + "," + written + "@" + buffer[0].collider.name + "," + Hits(casts);
        }

        // A collider's own ray: the hit names the very collider object it was asked of.
        public static string ColliderRaycast(Collider collider)
        {
            RaycastHit hit;
            bool along = collider.Raycast(new Ray(kZero, new Vector3(0, 0, 1)), out hit, 100.0f);
            bool same = object.ReferenceEquals(hit.collider, collider);
            float distance = hit.distance;
            RaycastHit missed;
            bool away = collider.Raycast(new Ray(kZero, new Vector3(0, 0, -1)), out missed, 100.0f);
            return along + "," + same + "," + distance + "," + away + "," + (missed.collider == null);
        }

        public static string Depenetration(Rigidbody body)
        {
            body.maxDepenetrationVelocity = 3.5f;
            return body.maxDepenetrationVelocity.ToString();
        }

        public static int NonAllocCount(int capacity)
        {
            return Physics.RaycastNonAlloc(kZero, new Vector3(0, 0, 1), new RaycastHit[capacity], 100.0f);
        }

        // A second call that finds fewer hits leaves the elements after them as the first call wrote them.
        public static string NonAllocKeepsTheRest()
        {
            RaycastHit[] buffer = new RaycastHit[3];
            int first = Physics.RaycastNonAlloc(kZero, new Vector3(0, 0, 1), buffer, 100.0f);
            float kept = buffer[2].distance;
            Collider keptCollider = buffer[2].collider;
            int second = Physics.RaycastNonAlloc(new Vector3(0, 0, 8.2f), new Vector3(0, 0, 1), buffer, 100.0f);
            int named = 0;
            for (int i = 0; i < second; ++i)
                if (buffer[i].collider != null) ++named;
            return first + "," + second + "," + named + "," + (buffer[2].distance == kept && buffer[2].collider == keptCollider);
        }

        public static string Overlaps()
        {
            Collider[] all = Physics.OverlapSphere(new Vector3(0, 0, 5), 1.0f);
            int written = Physics.OverlapSphereNonAlloc(new Vector3(0, 0, 5), 1.0f, null);
            Collider[] one = new Collider[1];
            int some = Physics.OverlapBoxNonAlloc(new Vector3(0, 0, 5), new Vector3(1, 1, 1), one, new Quaternion(0, 0, 0, 1));
            return all.Length + "," + written + "," + some + "@" + (one[0] != null ? one[0].name : "none");
        }

        public static string Sweep(Rigidbody body, float x, float y, float z)
        {
            try
            {
                RaycastHit hit;
                bool found = body.SweepTest(new Vector3(x, y, z), out hit, 100.0f);
                RaycastHit[] all = body.SweepTestAll(new Vector3(x, y, z), 100.0f);
                return found + "," + Hits(all);
            }
            catch (Exception e)
            {
                return e.GetType().FullName;
            }
        }

        public static string Materials(Collider collider)
        {
            PhysicMaterial first = collider.material;
            PhysicMaterial second = collider.material;
            return first.name + "," + ReferenceEquals(first, second) + "," + ReferenceEquals(first, collider.sharedMaterial);
        }

        public static string ScriptMaterial(string name)
        {
            PhysicMaterial material = new PhysicMaterial(name);
            material.dynamicFriction2 = 5.0f;
            material.frictionCombine = PhysicMaterialCombine.Minimum;
            return (material.GetInstanceID() < 0) + "," + material.name + "," + material.dynamicFriction + ","
                + material.dynamicFriction2 + "," + material.frictionCombine;
        }
    }
}
