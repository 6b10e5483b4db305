using System;
using VeltoEngine;

namespace TestScripts
{
    // Calls of the 2D physics classes as scripts make them; an exception comes back as its message.
    public static class Physics2DBindings
    {
        public static string EdgeTakesNoSinglePoint(EdgeCollider2D edge)
        {
            edge.points = new Vector2[] { new Vector2(1, 1) };
            return edge.pointCount + "," + edge.edgeCount;
        }

        static string PathMessage(PolygonCollider2D polygon, int index)
        {
            try
            {
                polygon.GetPath(index);
                return "none";
            }
            catch (ArgumentException exception)
            {
                return exception.Message;
            }
        }

        public static string PathsOutOfRange(PolygonCollider2D polygon)
        {
            return PathMessage(polygon, -1) + "|" + PathMessage(polygon, polygon.pathCount);
        }

        public static string PrimitiveNeedsThreeSides(PolygonCollider2D polygon)
        {
            int before = polygon.GetTotalPointCount();
            polygon.CreatePrimitive(2, new Vector2(1, 1), new Vector2(0, 0));
            polygon.CreatePrimitive(6, new Vector2(1, 1), new Vector2(0, 0));
            return before + "," + polygon.GetTotalPointCount();
        }

        public static string ReactionForceWithoutTimeStep(HingeJoint2D joint)
        {
            Vector2 force = new Vector2(5, 5);
            joint.Joint2D_CUSTOM_INTERNAL_GetReactionForce(0.0f, out force);
            return force.x + "," + force.y;
        }

        public static string FreezeRotationIsFixedAngle(Rigidbody2D body)
        {
            body.freezeRotation = true;
            return body.fixedAngle + "," + (int)body.constraints;
        }
    }
}
