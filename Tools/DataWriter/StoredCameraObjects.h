#pragma once

#include "Tools/DataWriter/StoredObjects.h"

#include <cstdint>

// Camera (class 20) as a scene stores it: the behaviour's fields, then the camera's.
struct StoredCamera
{
    DECLARE_SERIALIZE(Camera)
    StoredReference m_GameObject;
    uint8_t m_Enabled = 1;
    uint32_t m_ClearFlags = 1;
    float m_BackGroundColor[4] = { 49.0f / 255.0f, 77.0f / 255.0f, 121.0f / 255.0f, 5.0f / 255.0f };
    float m_NormalizedViewPortRect[4] = { 0, 0, 1, 1 };
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    float fieldOfView = 60.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;
    float m_Depth = 0.0f;
    uint32_t m_CullingMask = 0xFFFFFFFFu;
    int m_RenderingPath = -1;
    StoredReference m_TargetTexture;
    int m_TargetDisplay = 0;
    int m_TargetEye = 3;
    bool m_HDR = false;
    bool m_OcclusionCulling = true;
    float m_StereoConvergence = 10.0f;
    float m_StereoSeparation = 0.022f;
    bool m_StereoMirrorMode = false;

    struct Mask
    {
        DECLARE_SERIALIZE(BitField)
        uint32_t m_Bits;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            transfer.Transfer(m_Bits, "m_Bits");
        }
    };
    struct Color
    {
        DECLARE_SERIALIZE(ColorRGBA)
        float* values;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.Transfer(values[0], "r");
            transfer.Transfer(values[1], "g");
            transfer.Transfer(values[2], "b");
            transfer.Transfer(values[3], "a");
        }
    };
    struct Rect
    {
        DECLARE_SERIALIZE(Rectf)
        float* values;
        template<class TransferFunction>
        void Transfer(TransferFunction& transfer)
        {
            transfer.SetVersion(2);
            transfer.Transfer(values[0], "x");
            transfer.Transfer(values[1], "y");
            transfer.Transfer(values[2], "width");
            transfer.Transfer(values[3], "height");
        }
    };

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(2);
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(m_ClearFlags, "m_ClearFlags");
        Color color { m_BackGroundColor };
        transfer.Transfer(color, "m_BackGroundColor");
        Rect rect { m_NormalizedViewPortRect };
        transfer.Transfer(rect, "m_NormalizedViewPortRect");
        transfer.Transfer(nearClip, "near clip plane");
        transfer.Transfer(farClip, "far clip plane");
        transfer.Transfer(fieldOfView, "field of view");
        transfer.Transfer(orthographic, "orthographic");
        transfer.Align();
        transfer.Transfer(orthographicSize, "orthographic size");
        transfer.Transfer(m_Depth, "m_Depth");
        Mask mask { m_CullingMask };
        transfer.Transfer(mask, "m_CullingMask");
        m_CullingMask = mask.m_Bits;
        transfer.Transfer(m_RenderingPath, "m_RenderingPath");
        transfer.Transfer(m_TargetTexture, "m_TargetTexture");
        transfer.Transfer(m_TargetDisplay, "m_TargetDisplay");
        transfer.Transfer(m_TargetEye, "m_TargetEye");
        transfer.Transfer(m_HDR, "m_HDR");
        transfer.Transfer(m_OcclusionCulling, "m_OcclusionCulling");
        transfer.Align();
        transfer.Transfer(m_StereoConvergence, "m_StereoConvergence");
        transfer.Transfer(m_StereoSeparation, "m_StereoSeparation");
        transfer.Transfer(m_StereoMirrorMode, "m_StereoMirrorMode");
    }
};

// A behaviour with no fields of its own (GUILayer, class 92).
struct StoredGUILayer
{
    DECLARE_SERIALIZE(GUILayer)
    StoredReference m_GameObject;
    uint8_t m_Enabled = 1;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
    }
};

// GUITexture (class 131).
struct StoredGUITexture
{
    DECLARE_SERIALIZE(GUITexture)
    StoredReference m_GameObject;
    uint8_t m_Enabled = 1;
    StoredReference m_Texture;
    float m_Color[4] = { 0.5f, 0.5f, 0.5f, 0.5f };
    float m_PixelInset[4] = { 0, 0, 0, 0 };
    int m_LeftBorder = 0;
    int m_RightBorder = 0;
    int m_TopBorder = 0;
    int m_BottomBorder = 0;
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_GameObject, "m_GameObject");
        transfer.Transfer(m_Enabled, "m_Enabled");
        transfer.Align();
        transfer.Transfer(m_Texture, "m_Texture");
        StoredCamera::Color color { m_Color };
        transfer.Transfer(color, "m_Color");
        StoredCamera::Rect inset { m_PixelInset };
        transfer.Transfer(inset, "m_PixelInset");
        transfer.Transfer(m_LeftBorder, "m_LeftBorder");
        transfer.Transfer(m_RightBorder, "m_RightBorder");
        transfer.Transfer(m_TopBorder, "m_TopBorder");
        transfer.Transfer(m_BottomBorder, "m_BottomBorder");
    }
};
