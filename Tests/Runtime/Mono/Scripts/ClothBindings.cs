using System;
using VeltoEngine;

namespace TestScripts
{
    // Calls of Cloth as scripts make them; an exception comes back as its type name.
    public static class ClothBindings
    {
        public static string Switches(Cloth cloth)
        {
            cloth.useVirtualParticles = 0.5f;
            float half = cloth.useVirtualParticles;
            cloth.useVirtualParticles = 0.0f;
            float off = cloth.useVirtualParticles;
            cloth.useVirtualParticles = float.NaN;
            float nan = cloth.useVirtualParticles;
            cloth.solverFrequency = false;
            bool frequency = cloth.solverFrequency;
            cloth.selfCollision = true;
            return half + "," + off + "," + nan + "," + frequency + "," + cloth.selfCollision;
        }

        public static string Coefficients(Cloth cloth)
        {
            ClothSkinningCoefficient[] stored = cloth.coefficients;
            ClothSkinningCoefficient[] shorter = new ClothSkinningCoefficient[stored.Length - 1];
            cloth.coefficients = shorter;
            ClothSkinningCoefficient[] same = new ClothSkinningCoefficient[stored.Length];
            for (int i = 0; i < same.Length; ++i)
            {
                same[i].maxDistance = i;
                same[i].collisionSphereDistance = 0.5f;
            }
            string before = cloth.coefficients[1].maxDistance.ToString();
            cloth.coefficients = same;
            return stored.Length + "," + before + "," + cloth.coefficients[1].maxDistance;
        }

        public static string Colliders(Cloth cloth, SphereCollider sphere)
        {
            cloth.sphereColliders = new ClothSphereColliderPair[] { new ClothSphereColliderPair(sphere, null) };
            ClothSphereColliderPair[] pairs = cloth.sphereColliders;
            cloth.capsuleColliders = new CapsuleCollider[0];
            string result = pairs.Length + "," + (pairs[0].first == sphere) + "," + (pairs[0].second == null) + ","
                + cloth.capsuleColliders.Length;
            try
            {
                cloth.capsuleColliders = null;
            }
            catch (Exception exception)
            {
                result += "," + exception.GetType().FullName + ":" + exception.Message;
            }
            return result;
        }

        public static string Vertices(Cloth cloth)
        {
            Vector3[] vertices = cloth.vertices;
            return vertices.Length + "," + (vertices != cloth.vertices) + "," + cloth.normals.Length;
        }
    }
}
