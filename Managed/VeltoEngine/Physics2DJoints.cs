using System;

namespace VeltoEngine
{
    public enum JointLimitState2D { Inactive = 0, LowerLimit = 1, UpperLimit = 2, EqualLimits = 3 }
    public enum EffectorSelection2D { Rigidbody = 0, Collider = 1 }
    public enum EffectorForceMode2D { Constant = 0, InverseLinear = 1, InverseSquared = 2 }

    // A joint motor: speed in degrees per second (hinge, wheel) or units per second (slider).
    public struct JointMotor2D
    {
        float m_MotorSpeed;
        float m_MaximumMotorForce;
        public float motorSpeed { get { return m_MotorSpeed; } set { m_MotorSpeed = value; } }
        public float maxMotorTorque { get { return m_MaximumMotorForce; } set { m_MaximumMotorForce = value; } }
    }

    public struct JointAngleLimits2D
    {
        float m_LowerAngle;
        float m_UpperAngle;
        public float min { get { return m_LowerAngle; } set { m_LowerAngle = value; } }
        public float max { get { return m_UpperAngle; } set { m_UpperAngle = value; } }
    }

    public struct JointTranslationLimits2D
    {
        float m_LowerTranslation;
        float m_UpperTranslation;
        public float min { get { return m_LowerTranslation; } set { m_LowerTranslation = value; } }
        public float max { get { return m_UpperTranslation; } set { m_UpperTranslation = value; } }
    }

    public struct JointSuspension2D
    {
        float m_DampingRatio;
        float m_Frequency;
        float m_Angle;
        public float dampingRatio { get { return m_DampingRatio; } set { m_DampingRatio = value; } }
        public float frequency { get { return m_Frequency; } set { m_Frequency = value; } }
        public float angle { get { return m_Angle; } set { m_Angle = value; } }
    }

    public partial class Joint2D : Behaviour
    {
        public Vector2 GetReactionForce(float timeStep)
        {
            Vector2 value;
            Joint2D_CUSTOM_INTERNAL_GetReactionForce(timeStep, out value);
            return value;
        }
        public float GetReactionTorque(float timeStep) { return INTERNAL_CALL_GetReactionTorque(timeStep); }
    }
    public partial class AnchoredJoint2D : Joint2D { }
    public sealed partial class SpringJoint2D : AnchoredJoint2D { }
    public sealed partial class DistanceJoint2D : AnchoredJoint2D { }
    public sealed partial class FrictionJoint2D : AnchoredJoint2D { }
    public sealed partial class HingeJoint2D : AnchoredJoint2D { }
    public sealed partial class SliderJoint2D : AnchoredJoint2D { }
    public sealed partial class FixedJoint2D : AnchoredJoint2D { }
    public sealed partial class WheelJoint2D : AnchoredJoint2D { }
    public sealed partial class RelativeJoint2D : Joint2D { }
    public sealed partial class TargetJoint2D : Joint2D { }

    public class PhysicsUpdateBehaviour2D : Behaviour { }
    public sealed partial class ConstantForce2D : PhysicsUpdateBehaviour2D { }

    public partial class Effector2D : Behaviour { }
    public sealed partial class AreaEffector2D : Effector2D { }
    public sealed partial class BuoyancyEffector2D : Effector2D { }
    public sealed partial class PointEffector2D : Effector2D { }
    public sealed partial class PlatformEffector2D : Effector2D { }
    public sealed partial class SurfaceEffector2D : Effector2D { }

    // Values the engine hands over by reference.
    public partial class AnchoredJoint2D
    {
        public Vector2 anchor
        {
            get { Vector2 value; INTERNAL_get_anchor(out value); return value; }
            set { INTERNAL_set_anchor(ref value); }
        }
        public Vector2 connectedAnchor
        {
            get { Vector2 value; INTERNAL_get_connectedAnchor(out value); return value; }
            set { INTERNAL_set_connectedAnchor(ref value); }
        }
    }

    // Values the engine hands over by reference.
    public partial class HingeJoint2D
    {
        public JointAngleLimits2D limits
        {
            get { JointAngleLimits2D value; INTERNAL_get_limits(out value); return value; }
            set { INTERNAL_set_limits(ref value); }
        }
        public JointMotor2D motor
        {
            get { JointMotor2D value; INTERNAL_get_motor(out value); return value; }
            set { INTERNAL_set_motor(ref value); }
        }
    }

    // Values the engine hands over by reference.
    public partial class RelativeJoint2D
    {
        public Vector2 linearOffset
        {
            get { Vector2 value; INTERNAL_get_linearOffset(out value); return value; }
            set { INTERNAL_set_linearOffset(ref value); }
        }
        public Vector2 target
        {
            get { Vector2 value; INTERNAL_get_target(out value); return value; }
        }
    }

    // Values the engine hands over by reference.
    public partial class SliderJoint2D
    {
        public JointTranslationLimits2D limits
        {
            get { JointTranslationLimits2D value; INTERNAL_get_limits(out value); return value; }
            set { INTERNAL_set_limits(ref value); }
        }
        public JointMotor2D motor
        {
            get { JointMotor2D value; INTERNAL_get_motor(out value); return value; }
            set { INTERNAL_set_motor(ref value); }
        }
    }

    // Values the engine hands over by reference.
    public partial class TargetJoint2D
    {
        public Vector2 anchor
        {
            get { Vector2 value; INTERNAL_get_anchor(out value); return value; }
            set { INTERNAL_set_anchor(ref value); }
        }
        public Vector2 target
        {
            get { Vector2 value; INTERNAL_get_target(out value); return value; }
            set { INTERNAL_set_target(ref value); }
        }
    }

    // Values the engine hands over by reference.
    public partial class WheelJoint2D
    {
        public JointMotor2D motor
        {
            get { JointMotor2D value; INTERNAL_get_motor(out value); return value; }
            set { INTERNAL_set_motor(ref value); }
        }
        public JointSuspension2D suspension
        {
            get { JointSuspension2D value; INTERNAL_get_suspension(out value); return value; }
            set { INTERNAL_set_suspension(ref value); }
        }
    }

    public partial class HingeJoint2D
    {
        public float GetMotorTorque(float timeStep) { return INTERNAL_CALL_GetMotorTorque(timeStep); }
    }
    public partial class SliderJoint2D
    {
        public float GetMotorForce(float timeStep) { return INTERNAL_CALL_GetMotorForce(timeStep); }
    }
    public partial class WheelJoint2D
    {
        public float GetMotorTorque(float timeStep) { return INTERNAL_CALL_GetMotorTorque(timeStep); }
    }
}
