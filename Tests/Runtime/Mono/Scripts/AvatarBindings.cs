using System;
using System.Reflection;
using VeltoEngine;
using Object = VeltoEngine.Object;

namespace TestScripts
{
    // Avatars built and posed from scripts on a humanoid made here; exceptions come back as "Type:message".
    public static class AvatarBindings
    {
        static string Caught(Exception exception)
        {
            if (exception is TargetInvocationException && exception.InnerException != null)
                exception = exception.InnerException;
            return exception.GetType().Name + ":" + exception.Message;
        }

        static readonly Quaternion kIdentity = new Quaternion(0.0f, 0.0f, 0.0f, 1.0f);

        static float Gap(Vector3 a, Vector3 b)
        {
            return Math.Max(Math.Abs(a.x - b.x), Math.Max(Math.Abs(a.y - b.y), Math.Abs(a.z - b.z)));
        }

        static float Gap(Quaternion a, Quaternion b)
        {
            return 1.0f - Math.Abs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
        }

        // The body's bones (name, parent, local position) of a 1.7-unit humanoid in its T-pose.
        static readonly object[][] kBody =
        {
            new object[] { "Hips", "", 0.0f, 1.0f, 0.0f },
            new object[] { "LeftUpperLeg", "Hips", -0.1f, -0.05f, 0.0f },
            new object[] { "RightUpperLeg", "Hips", 0.1f, -0.05f, 0.0f },
            new object[] { "LeftLowerLeg", "LeftUpperLeg", 0.0f, -0.43f, 0.01f },
            new object[] { "RightLowerLeg", "RightUpperLeg", 0.0f, -0.43f, 0.01f },
            new object[] { "LeftFoot", "LeftLowerLeg", 0.0f, -0.44f, -0.01f },
            new object[] { "RightFoot", "RightLowerLeg", 0.0f, -0.44f, -0.01f },
            new object[] { "Spine", "Hips", 0.0f, 0.1f, 0.0f },
            new object[] { "Chest", "Spine", 0.0f, 0.18f, 0.0f },
            new object[] { "Neck", "Chest", 0.0f, 0.22f, 0.0f },
            new object[] { "Head", "Neck", 0.0f, 0.1f, 0.0f },
            new object[] { "LeftShoulder", "Chest", -0.05f, 0.17f, 0.0f },
            new object[] { "RightShoulder", "Chest", 0.05f, 0.17f, 0.0f },
            new object[] { "LeftUpperArm", "LeftShoulder", -0.13f, 0.0f, 0.0f },
            new object[] { "RightUpperArm", "RightShoulder", 0.13f, 0.0f, 0.0f },
            new object[] { "LeftLowerArm", "LeftUpperArm", -0.28f, 0.0f, -0.01f },
            new object[] { "RightLowerArm", "RightUpperArm", 0.28f, 0.0f, -0.01f },
            new object[] { "LeftHand", "LeftLowerArm", -0.26f, 0.0f, 0.01f },
            new object[] { "RightHand", "RightLowerArm", 0.26f, 0.0f, 0.01f },
        };

        // A top "name" with the body below it; its transforms are returned by bone name.
        static GameObject MakeHumanoid(string name, System.Collections.Generic.Dictionary<string, VeltoEngine.Transform> bones)
        {
            GameObject top = new GameObject(name);
            foreach (object[] row in kBody)
            {
                GameObject bone = new GameObject((string)row[0]);
                string parent = (string)row[1];
                bone.transform.parent = parent == "" ? top.transform : bones[parent];
                bone.transform.localPosition = new Vector3((float)row[2], (float)row[3], (float)row[4]);
                bones[(string)row[0]] = bone.transform;
            }
            return top;
        }

        // The reference pose: every transform of the hierarchy at its current local values.
        static HumanDescription Describe(GameObject top, System.Collections.Generic.Dictionary<string, VeltoEngine.Transform> bones)
        {
            HumanDescription description = new HumanDescription();
            description.human = new HumanBone[bones.Count];
            description.skeleton = new SkeletonBone[bones.Count + 1];
            description.skeleton[0].name = top.name;
            description.skeleton[0].rotation = kIdentity;
            description.skeleton[0].scale = new Vector3(1.0f, 1.0f, 1.0f);
            int i = 0;
            foreach (object[] row in kBody)
            {
                VeltoEngine.Transform bone = bones[(string)row[0]];
                description.human[i].boneName = bone.name;
                description.human[i].humanName = bone.name;
                description.human[i].limit.useDefaultValues = true;
                description.skeleton[i + 1].name = bone.name;
                description.skeleton[i + 1].position = bone.localPosition;
                description.skeleton[i + 1].rotation = bone.localRotation;
                description.skeleton[i + 1].scale = bone.localScale;
                ++i;
            }
            description.upperArmTwist = description.lowerArmTwist = 0.5f;
            description.upperLegTwist = description.lowerLegTwist = 0.5f;
            description.armStretch = description.legStretch = 0.05f;
            return description;
        }

        public static string BuildHumanoid()
        {
            var bones = new System.Collections.Generic.Dictionary<string, VeltoEngine.Transform>();
            GameObject top = MakeHumanoid("Character", bones);
            Avatar avatar = AvatarBuilder.BuildHumanAvatar(top, Describe(top, bones));
            string text = avatar.isValid + "," + avatar.isHuman;
            Object.DestroyImmediate(avatar);
            Object.DestroyImmediate(top);
            return text;
        }

        // Spine played by A, then by B.
        public static string DuplicateSpine()
        {
            var bones = new System.Collections.Generic.Dictionary<string, VeltoEngine.Transform>();
            GameObject top = MakeHumanoid("Twice", bones);
            HumanDescription description = Describe(top, bones);
            HumanBone[] human = new HumanBone[description.human.Length + 1];
            Array.Copy(description.human, human, description.human.Length);
            for (int i = 0; i < human.Length - 1; ++i)
                if (human[i].humanName == "Spine")
                    human[i].boneName = "A";
            human[human.Length - 1].humanName = "Spine";
            human[human.Length - 1].boneName = "B";
            description.human = human;
            Avatar avatar = AvatarBuilder.BuildHumanAvatar(top, description);
            string text = avatar.isValid.ToString();
            Object.DestroyImmediate(avatar);
            Object.DestroyImmediate(top);
            return text;
        }

        // The hips as the built object itself: no parent.
        public static string HipsAtTheTop()
        {
            var bones = new System.Collections.Generic.Dictionary<string, VeltoEngine.Transform>();
            GameObject top = MakeHumanoid("Top", bones);
            HumanDescription description = Describe(top, bones);
            VeltoEngine.Transform hips = bones["Hips"];
            hips.parent = null;
            Avatar avatar = AvatarBuilder.BuildHumanAvatar(hips.gameObject, description);
            string text = avatar.isValid.ToString();
            Object.DestroyImmediate(avatar);
            Object.DestroyImmediate(hips.gameObject);
            Object.DestroyImmediate(top);
            return text;
        }

        public static string WithoutHips()
        {
            var bones = new System.Collections.Generic.Dictionary<string, VeltoEngine.Transform>();
            GameObject top = MakeHumanoid("NoHips", bones);
            HumanDescription description = Describe(top, bones);
            description.human[0].humanName = "";
            description.human[0].boneName = "";
            Avatar avatar = AvatarBuilder.BuildHumanAvatar(top, description);
            string text = avatar.isValid.ToString();
            Object.DestroyImmediate(avatar);
            Object.DestroyImmediate(top);
            return text;
        }

        // Spine's limit given (use-default-values off), Chest's left to the model: the avatar's id
        // and the id of the avatar made, kept for the caller to read and destroy.
        static Avatar s_Limited;
        static GameObject s_LimitedTop;

        public static string BuildWithLimits()
        {
            var bones = new System.Collections.Generic.Dictionary<string, VeltoEngine.Transform>();
            s_LimitedTop = MakeHumanoid("Limited", bones);
            HumanDescription description = Describe(s_LimitedTop, bones);
            for (int i = 0; i < description.human.Length; ++i)
            {
                if (description.human[i].humanName == "Spine")
                {
                    description.human[i].limit.useDefaultValues = false;
                    description.human[i].limit.min = new Vector3(-10.0f, -20.0f, -30.0f);
                    description.human[i].limit.max = new Vector3(10.0f, 20.0f, 30.0f);
                }
                if (description.human[i].humanName == "Chest")
                    description.human[i].limit.min = new Vector3(-99.0f, -99.0f, -99.0f);
            }
            s_Limited = AvatarBuilder.BuildHumanAvatar(s_LimitedTop, description);
            return s_Limited.GetInstanceID().ToString();
        }

        public static string DestroyLimited()
        {
            Object.DestroyImmediate(s_Limited);
            Object.DestroyImmediate(s_LimitedTop);
            s_Limited = null;
            s_LimitedTop = null;
            return "";
        }

        public static string Generic()
        {
            string text = "";
            try { AvatarBuilder.BuildGenericAvatar(null, ""); text += "none"; }
            catch (Exception exception) { text += Caught(exception); }
            var bones = new System.Collections.Generic.Dictionary<string, VeltoEngine.Transform>();
            GameObject top = MakeHumanoid("Generic", bones);
            Avatar avatar = AvatarBuilder.BuildGenericAvatar(top, "");
            text += "|" + avatar.isValid + "," + avatar.isHuman;
            Object.DestroyImmediate(avatar);
            Object.DestroyImmediate(top);
            return text;
        }

        // What scripts read of a description the engine filled: each bone, then the seven floats
        // and the translation flag.
        public static string DescribeDescription(HumanDescription description)
        {
            var parts = new System.Collections.Generic.List<string>();
            var culture = System.Globalization.CultureInfo.InvariantCulture;
            foreach (HumanBone bone in description.human)
                parts.Add(string.Format(culture, "{0}>{1} {2} {3} {4} {5}", bone.boneName, bone.humanName,
                    bone.limit.useDefaultValues, bone.limit.min.z, bone.limit.center.x, bone.limit.axisLength));
            foreach (SkeletonBone bone in description.skeleton)
                parts.Add(string.Format(culture, "{0} {1} {2} {3} {4}", bone.name, bone.position.y, bone.rotation.w,
                    bone.scale.x, bone.transformModified));
            parts.Add(string.Format(culture, "{0} {1} {2} {3} {4} {5} {6} {7}", description.upperArmTwist,
                description.lowerArmTwist, description.upperLegTwist, description.lowerLegTwist,
                description.armStretch, description.legStretch, description.feetSpacing,
                description.hasTranslationDoF));
            return string.Join("|", parts);
        }

        public static string Traits()
        {
            return HumanTrait.MuscleCount + "," + HumanTrait.BoneCount + "," + HumanTrait.RequiredBoneCount + ","
                + HumanTrait.BoneName.Length + "," + HumanTrait.MuscleName.Length + ","
                + (HumanTrait.BoneName != HumanTrait.BoneName) + "," + HumanTrait.BoneName[0];
        }

        // Set, then get: the body, the rotation and muscles 0 to 59 come back; entry 60 is left alone.
        public static string PoseRoundTrip()
        {
            var bones = new System.Collections.Generic.Dictionary<string, VeltoEngine.Transform>();
            GameObject top = MakeHumanoid("Posed", bones);
            Avatar avatar = AvatarBuilder.BuildHumanAvatar(top, Describe(top, bones));
            HumanPoseHandler handler = new HumanPoseHandler(avatar, top.transform);
            HumanPose pose = new HumanPose();
            pose.bodyPosition = new Vector3(0.1f, 1.02f, 0.2f);
            pose.bodyRotation = new Quaternion(0.0f, 0.17364818f, 0.0f, 0.98480775f);
            pose.muscles = new float[61];
            pose.muscles[0] = 0.2f;
            pose.muscles[21] = -0.3f;
            pose.muscles[40] = 0.25f;
            pose.muscles[60] = 0.9f;
            handler.SetHumanPose(ref pose);
            HumanPose back = new HumanPose();
            back.muscles = new float[61];
            back.muscles[60] = 7.0f;
            handler.GetHumanPose(ref back);
            float worst = Math.Max(Gap(pose.bodyPosition, back.bodyPosition), Gap(pose.bodyRotation, back.bodyRotation));
            for (int i = 0; i < HumanPoseHandler.MuscleArraySize; ++i)
                worst = Math.Max(worst, Math.Abs(pose.muscles[i] - back.muscles[i]));
            string text = (worst < 0.005f) + "," + back.muscles[60];
            handler.Dispose();
            Object.DestroyImmediate(avatar);
            Object.DestroyImmediate(top);
            return text;
        }

        // Null and short arrays are refused whole; a disposed handler does nothing.
        public static string BadMuscleArrays()
        {
            var bones = new System.Collections.Generic.Dictionary<string, VeltoEngine.Transform>();
            GameObject top = MakeHumanoid("Short", bones);
            Avatar avatar = AvatarBuilder.BuildHumanAvatar(top, Describe(top, bones));
            HumanPoseHandler handler = new HumanPoseHandler(avatar, top.transform);
            Vector3 before = bones["Spine"].localPosition;
            Quaternion spine = bones["Spine"].localRotation;
            string text = "";
            HumanPose pose = new HumanPose();
            pose.bodyRotation = kIdentity;
            pose.bodyPosition = new Vector3(5.0f, 5.0f, 5.0f);
            foreach (float[] muscles in new float[][] { null, new float[59] })
            {
                pose.muscles = muscles;
                try { handler.SetHumanPose(ref pose); text += "none|"; }
                catch (Exception exception) { text += Caught(exception).Split(':')[0] + "|"; }
                try { handler.GetHumanPose(ref pose); text += "none|"; }
                catch (Exception exception) { text += Caught(exception).Split(':')[0] + "|"; }
            }
            text += (pose.bodyPosition.x == 5.0f) + "," + (Gap(bones["Spine"].localPosition, before) == 0.0f && Gap(bones["Spine"].localRotation, spine) == 0.0f);
            handler.Dispose();
            handler.Dispose();
            pose.muscles = new float[60];
            handler.GetHumanPose(ref pose);
            text += "," + pose.bodyPosition.x;
            try { new HumanPoseHandler(AvatarBuilder.BuildGenericAvatar(top, ""), top.transform); text += ",none"; }
            catch (Exception exception) { text += "," + Caught(exception).Split(':')[0]; }
            Object.DestroyImmediate(avatar);
            Object.DestroyImmediate(top);
            return text;
        }
    }
}
