using System;
using System.Reflection;
using VeltoEngine;

namespace TestScripts
{
    // Culling groups as scripts use them; an exception comes back as "Type|message".
    public static class CullingGroupCalls
    {
        static string Describe(Exception e) { return e.GetType().FullName + "|" + e.Message; }
        static string Try(Func<object> call) { try { return call().ToString(); } catch (Exception e) { return Describe(e); } }

        public static string Queries()
        {
            var group = new CullingGroup();
            group.SetBoundingSpheres(new[] { new BoundingSphere(new Vector3(0f, 0f, 0f), 1f), new BoundingSphere(new Vector3(5f, 0f, 0f), 1f) });
            string text = "enabled " + group.enabled + ";";
            group.enabled = false;
            text += "disabled " + group.enabled + ";";
            text += "visible " + Try(() => group.IsVisible(0)) + " " + Try(() => group.IsVisible(2)) + ";";
            text += "distance " + Try(() => group.GetDistance(-1)) + ";";
            text += "query " + Try(() => group.QueryIndices(false, -1, CullingQueryOptions.IgnoreDistance, null, 0)) + " "
                + Try(() => group.QueryIndices(false, -1, CullingQueryOptions.Normal, new int[2], -1)) + ";";
            text += "camera " + (group.targetCamera == null) + ";";
            group.Dispose();
            group.Dispose();
            text += "disposed " + Try(() => group.enabled) + " " + Try(() => group.IsVisible(0));
            return text;
        }

        static CullingGroup s_Forgotten;

        // A group left undisposed; its finaliser's call is made here as the runtime would make it.
        public static CullingGroup Forgotten()
        {
            s_Forgotten = new CullingGroup();
            return s_Forgotten;
        }

        public static string FinalizeForgotten()
        {
            var failure = typeof(CullingGroup).GetMethod("FinalizerFailure", BindingFlags.NonPublic | BindingFlags.Instance);
            failure.Invoke(s_Forgotten, null);
            string text = Try(() => s_Forgotten.enabled);
            s_Forgotten = null;
            return text;
        }
    }
}
