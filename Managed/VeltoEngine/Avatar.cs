using System;

namespace VeltoEngine
{
    // The avatar asset: an avatar skeleton and, for humanoids, the human model laid over it.
    public sealed partial class Avatar : Object
    {
        private Avatar() { }

        internal Quaternion GetPreRotation(int humanId)
        {
            Quaternion value;
            INTERNAL_CALL_GetPreRotation(this, humanId, out value);
            return value;
        }

        internal Quaternion GetPostRotation(int humanId)
        {
            Quaternion value;
            INTERNAL_CALL_GetPostRotation(this, humanId, out value);
            return value;
        }

        internal Quaternion GetZYPostQ(int humanId, Quaternion parentQ, Quaternion q)
        {
            Quaternion value;
            INTERNAL_CALL_GetZYPostQ(this, humanId, ref parentQ, ref q, out value);
            return value;
        }

        internal Quaternion GetZYRoll(int humanId, Vector3 uvw)
        {
            Quaternion value;
            INTERNAL_CALL_GetZYRoll(this, humanId, ref uvw, out value);
            return value;
        }

        internal Vector3 GetLimitSign(int humanId)
        {
            Vector3 value;
            INTERNAL_CALL_GetLimitSign(this, humanId, out value);
            return value;
        }
    }

    public sealed partial class HumanTrait { }

    // A muscle range of a human bone in degrees; useDefaultValues keeps the model's own.
    public struct HumanLimit
    {
        Vector3 m_Min;
        Vector3 m_Max;
        Vector3 m_Center;
        float m_AxisLength;
        int m_UseDefaultValues;

        public bool useDefaultValues { get { return m_UseDefaultValues != 0; } set { m_UseDefaultValues = value ? 1 : 0; } }
        public Vector3 min { get { return m_Min; } set { m_Min = value; } }
        public Vector3 max { get { return m_Max; } set { m_Max = value; } }
        public Vector3 center { get { return m_Center; } set { m_Center = value; } }
        public float axisLength { get { return m_AxisLength; } set { m_AxisLength = value; } }
    }

    // Which transform (by name) plays which human bone.
    public struct HumanBone
    {
        string m_BoneName;
        string m_HumanName;
        public HumanLimit limit;

        public string boneName { get { return m_BoneName; } set { m_BoneName = value; } }
        public string humanName { get { return m_HumanName; } set { m_HumanName = value; } }
    }

    // A named transform with the reference local transform to build the avatar with.
    public struct SkeletonBone
    {
        public string name;
        public Vector3 position;
        public Quaternion rotation;
        public Vector3 scale;
        public int transformModified;
    }

    public struct HumanDescription
    {
        public HumanBone[] human;
        public SkeletonBone[] skeleton;
        internal float m_ArmTwist;
        internal float m_ForeArmTwist;
        internal float m_UpperLegTwist;
        internal float m_LegTwist;
        internal float m_ArmStretch;
        internal float m_LegStretch;
        internal float m_FeetSpacing;
        private bool m_HasTranslationDoF;

        public float upperArmTwist { get { return m_ArmTwist; } set { m_ArmTwist = value; } }
        public float lowerArmTwist { get { return m_ForeArmTwist; } set { m_ForeArmTwist = value; } }
        public float upperLegTwist { get { return m_UpperLegTwist; } set { m_UpperLegTwist = value; } }
        public float lowerLegTwist { get { return m_LegTwist; } set { m_LegTwist = value; } }
        public float armStretch { get { return m_ArmStretch; } set { m_ArmStretch = value; } }
        public float legStretch { get { return m_LegStretch; } set { m_LegStretch = value; } }
        public float feetSpacing { get { return m_FeetSpacing; } set { m_FeetSpacing = value; } }
        public bool hasTranslationDoF { get { return m_HasTranslationDoF; } set { m_HasTranslationDoF = value; } }
    }

    public sealed partial class AvatarBuilder
    {
        // A failed build logs its error and still returns an avatar, one that is not valid.
        public static Avatar BuildHumanAvatar(GameObject go, HumanDescription monoHumanDescription)
        {
            return INTERNAL_CALL_BuildHumanAvatarMono(go, ref monoHumanDescription);
        }
    }

    // A humanoid pose in muscle space: muscles holds at least HumanPoseHandler.MuscleArraySize values.
    public struct HumanPose
    {
        public Vector3 bodyPosition;
        public Quaternion bodyRotation;
        public float[] muscles;
    }

    // Owns a native handler until Dispose, which scripts must call: the handler is tied to
    // scene objects, so a finaliser thread may not release it.
    public partial class HumanPoseHandler : IDisposable
    {
        internal IntPtr m_Ptr;

        // The body's 52 muscles and the four of each thumb; later entries are neither read nor written.
        public const int MuscleArraySize = 60;

        public HumanPoseHandler(Avatar avatar, Transform root)
        {
            m_Ptr = IntPtr.Zero;
            Internal_HumanPoseHandler(avatar, root);
        }

        public void GetHumanPose(ref HumanPose humanPose)
        {
            INTERNAL_CALL_Internal_GetHumanPose(this, out humanPose.bodyPosition, out humanPose.bodyRotation, humanPose.muscles);
        }

        public void SetHumanPose(ref HumanPose humanPose)
        {
            INTERNAL_CALL_Internal_SetHumanPose(this, ref humanPose.bodyPosition, ref humanPose.bodyRotation, humanPose.muscles);
        }
    }
}
