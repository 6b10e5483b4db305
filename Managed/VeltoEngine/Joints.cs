using System;
using System.Runtime.InteropServices;

namespace VeltoEngine
{
    // The records joints take by value, laid out as the engine keeps them.
    [StructLayout(LayoutKind.Sequential)]
    public struct JointMotor
    {
        float m_TargetVelocity;
        float m_Force;
        int m_FreeSpin;
        public float targetVelocity { get { return m_TargetVelocity; } set { m_TargetVelocity = value; } }
        public float force { get { return m_Force; } set { m_Force = value; } }
        public bool freeSpin { get { return m_FreeSpin != 0; } set { m_FreeSpin = value ? 1 : 0; } }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct JointSpring
    {
        public float spring;
        public float damper;
        public float targetPosition;
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct JointLimits
    {
        float m_Min;
        float m_Max;
        float m_Bounciness;
        float m_BounceMinVelocity;
        float m_ContactDistance;
        public float min { get { return m_Min; } set { m_Min = value; } }
        public float max { get { return m_Max; } set { m_Max = value; } }
        public float bounciness { get { return m_Bounciness; } set { m_Bounciness = value; } }
        public float bounceMinVelocity { get { return m_BounceMinVelocity; } set { m_BounceMinVelocity = value; } }
        public float contactDistance { get { return m_ContactDistance; } set { m_ContactDistance = value; } }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct SoftJointLimit
    {
        float m_Limit;
        float m_Bounciness;
        float m_ContactDistance;
        public float limit { get { return m_Limit; } set { m_Limit = value; } }
        public float bounciness { get { return m_Bounciness; } set { m_Bounciness = value; } }
        public float contactDistance { get { return m_ContactDistance; } set { m_ContactDistance = value; } }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct SoftJointLimitSpring
    {
        float m_Spring;
        float m_Damper;
        public float spring { get { return m_Spring; } set { m_Spring = value; } }
        public float damper { get { return m_Damper; } set { m_Damper = value; } }
    }

    [StructLayout(LayoutKind.Sequential)]
    public struct JointDrive
    {
        float m_PositionSpring;
        float m_PositionDamper;
        float m_MaximumForce;
        public float positionSpring { get { return m_PositionSpring; } set { m_PositionSpring = value; } }
        public float positionDamper { get { return m_PositionDamper; } set { m_PositionDamper = value; } }
        public float maximumForce { get { return m_MaximumForce; } set { m_MaximumForce = value; } }
    }

    [Flags]
    public enum CollisionFlags
    {
        None = 0,
        Sides = 1,
        Above = 2,
        Below = 4
    }

    public partial class Joint : Component
    {
        public Vector3 axis { get { Vector3 v; INTERNAL_get_axis(out v); return v; } set { INTERNAL_set_axis(ref value); } }
        public Vector3 anchor { get { Vector3 v; INTERNAL_get_anchor(out v); return v; } set { INTERNAL_set_anchor(ref value); } }
        public Vector3 connectedAnchor { get { Vector3 v; INTERNAL_get_connectedAnchor(out v); return v; } set { INTERNAL_set_connectedAnchor(ref value); } }
    }

    public sealed partial class HingeJoint : Joint
    {
        public JointMotor motor { get { JointMotor v; INTERNAL_get_motor(out v); return v; } set { INTERNAL_set_motor(ref value); } }
        public JointLimits limits { get { JointLimits v; INTERNAL_get_limits(out v); return v; } set { INTERNAL_set_limits(ref value); } }
        public JointSpring spring { get { JointSpring v; INTERNAL_get_spring(out v); return v; } set { INTERNAL_set_spring(ref value); } }
    }

    public sealed partial class FixedJoint : Joint
    {
    }

    public sealed partial class SpringJoint : Joint
    {
    }

    public sealed partial class CharacterJoint : Joint
    {
        public Vector3 swingAxis { get { Vector3 v; INTERNAL_get_swingAxis(out v); return v; } set { INTERNAL_set_swingAxis(ref value); } }
        public SoftJointLimitSpring twistLimitSpring { get { SoftJointLimitSpring v; INTERNAL_get_twistLimitSpring(out v); return v; } set { INTERNAL_set_twistLimitSpring(ref value); } }
        public SoftJointLimitSpring swingLimitSpring { get { SoftJointLimitSpring v; INTERNAL_get_swingLimitSpring(out v); return v; } set { INTERNAL_set_swingLimitSpring(ref value); } }
        public SoftJointLimit lowTwistLimit { get { SoftJointLimit v; INTERNAL_get_lowTwistLimit(out v); return v; } set { INTERNAL_set_lowTwistLimit(ref value); } }
        public SoftJointLimit highTwistLimit { get { SoftJointLimit v; INTERNAL_get_highTwistLimit(out v); return v; } set { INTERNAL_set_highTwistLimit(ref value); } }
        public SoftJointLimit swing1Limit { get { SoftJointLimit v; INTERNAL_get_swing1Limit(out v); return v; } set { INTERNAL_set_swing1Limit(ref value); } }
        public SoftJointLimit swing2Limit { get { SoftJointLimit v; INTERNAL_get_swing2Limit(out v); return v; } set { INTERNAL_set_swing2Limit(ref value); } }
    }

    public sealed partial class ConfigurableJoint : Joint
    {
        public Vector3 secondaryAxis { get { Vector3 v; INTERNAL_get_secondaryAxis(out v); return v; } set { INTERNAL_set_secondaryAxis(ref value); } }
        public SoftJointLimitSpring linearLimitSpring { get { SoftJointLimitSpring v; INTERNAL_get_linearLimitSpring(out v); return v; } set { INTERNAL_set_linearLimitSpring(ref value); } }
        public SoftJointLimitSpring angularXLimitSpring { get { SoftJointLimitSpring v; INTERNAL_get_angularXLimitSpring(out v); return v; } set { INTERNAL_set_angularXLimitSpring(ref value); } }
        public SoftJointLimitSpring angularYZLimitSpring { get { SoftJointLimitSpring v; INTERNAL_get_angularYZLimitSpring(out v); return v; } set { INTERNAL_set_angularYZLimitSpring(ref value); } }
        public SoftJointLimit linearLimit { get { SoftJointLimit v; INTERNAL_get_linearLimit(out v); return v; } set { INTERNAL_set_linearLimit(ref value); } }
        public SoftJointLimit lowAngularXLimit { get { SoftJointLimit v; INTERNAL_get_lowAngularXLimit(out v); return v; } set { INTERNAL_set_lowAngularXLimit(ref value); } }
        public SoftJointLimit highAngularXLimit { get { SoftJointLimit v; INTERNAL_get_highAngularXLimit(out v); return v; } set { INTERNAL_set_highAngularXLimit(ref value); } }
        public SoftJointLimit angularYLimit { get { SoftJointLimit v; INTERNAL_get_angularYLimit(out v); return v; } set { INTERNAL_set_angularYLimit(ref value); } }
        public SoftJointLimit angularZLimit { get { SoftJointLimit v; INTERNAL_get_angularZLimit(out v); return v; } set { INTERNAL_set_angularZLimit(ref value); } }
        public Vector3 targetPosition { get { Vector3 v; INTERNAL_get_targetPosition(out v); return v; } set { INTERNAL_set_targetPosition(ref value); } }
        public Vector3 targetVelocity { get { Vector3 v; INTERNAL_get_targetVelocity(out v); return v; } set { INTERNAL_set_targetVelocity(ref value); } }
        public JointDrive xDrive { get { JointDrive v; INTERNAL_get_xDrive(out v); return v; } set { INTERNAL_set_xDrive(ref value); } }
        public JointDrive yDrive { get { JointDrive v; INTERNAL_get_yDrive(out v); return v; } set { INTERNAL_set_yDrive(ref value); } }
        public JointDrive zDrive { get { JointDrive v; INTERNAL_get_zDrive(out v); return v; } set { INTERNAL_set_zDrive(ref value); } }
        public Quaternion targetRotation { get { Quaternion v; INTERNAL_get_targetRotation(out v); return v; } set { INTERNAL_set_targetRotation(ref value); } }
        public Vector3 targetAngularVelocity { get { Vector3 v; INTERNAL_get_targetAngularVelocity(out v); return v; } set { INTERNAL_set_targetAngularVelocity(ref value); } }
        public JointDrive angularXDrive { get { JointDrive v; INTERNAL_get_angularXDrive(out v); return v; } set { INTERNAL_set_angularXDrive(ref value); } }
        public JointDrive angularYZDrive { get { JointDrive v; INTERNAL_get_angularYZDrive(out v); return v; } set { INTERNAL_set_angularYZDrive(ref value); } }
        public JointDrive slerpDrive { get { JointDrive v; INTERNAL_get_slerpDrive(out v); return v; } set { INTERNAL_set_slerpDrive(ref value); } }
    }

    public sealed partial class ConstantForce : Behaviour
    {
        public Vector3 force { get { Vector3 v; INTERNAL_get_force(out v); return v; } set { INTERNAL_set_force(ref value); } }
        public Vector3 relativeForce { get { Vector3 v; INTERNAL_get_relativeForce(out v); return v; } set { INTERNAL_set_relativeForce(ref value); } }
        public Vector3 torque { get { Vector3 v; INTERNAL_get_torque(out v); return v; } set { INTERNAL_set_torque(ref value); } }
        public Vector3 relativeTorque { get { Vector3 v; INTERNAL_get_relativeTorque(out v); return v; } set { INTERNAL_set_relativeTorque(ref value); } }
    }

    public sealed partial class CharacterController : Collider
    {
        public Vector3 center { get { Vector3 v; INTERNAL_get_center(out v); return v; } set { INTERNAL_set_center(ref value); } }
        public Vector3 velocity { get { Vector3 v; INTERNAL_get_velocity(out v); return v; } }
        public CollisionFlags Move(Vector3 motion) { return INTERNAL_CALL_Move(ref motion); }
        public bool SimpleMove(Vector3 speed) { return INTERNAL_CALL_SimpleMove(ref speed); }
    }
}
