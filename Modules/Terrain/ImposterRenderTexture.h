#pragma once

#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/Rect.h"

#include <vector>

class Camera;
class RenderTexture;
class TreeDatabase;

// One render texture holding, side by side, a billboard picture of every tree prototype of a
// tree database, taken by a hidden orthographic camera from the main camera's direction. Pictures
// are taken again only when the camera's pitch or yaw turn by a tenth of a degree or more.
class ImposterRenderTexture
{
public:
    static const int kBillboardHeight = 256;
    static const int kMaximumWidth = 2048;

    explicit ImposterRenderTexture(TreeDatabase& database);
    ~ImposterRenderTexture();

    ImposterRenderTexture(const ImposterRenderTexture&) = delete;
    ImposterRenderTexture& operator=(const ImposterRenderTexture&) = delete;

    // Takes the pictures again when needed; true when the texture was exchanged, which never
    // happens with the one texture.
    bool UpdateImposters(const Camera& camera);
    void UpdateImposter(const Rectf& area, int prototypeIndex);
    // Values from the pitch of the last pictures: how far the billboards lean, and how much of
    // the mesh trees' depth their squashing keeps.
    void GetBillboardParams(float& out1, float& out2) const;

    bool IsSupported() const { return m_Supported; }
    RenderTexture* GetTexture() const { return m_Texture; }
    // The imposter camera's axes are its first three columns.
    const Matrix4x4f& GetCameraMatrix() const { return m_CameraMatrix; }
    const std::vector<Rectf>& GetAreas() const { return m_Areas; }
    int GetAtlasWidth() const { return m_AtlasWidth; }

    // The signed difference b - a wrapped into (-pi, pi].
    static float DeltaAngleRad(float a, float b);
    // The atlas width for the prototypes' summed width W: the nearer of the two powers of two
    // around it, at most the maximum width.
    static int AtlasWidthFor(float totalWidth);
    // Pictures from pitch (radians).
    static void BillboardParamsForPitch(float pitch, float& out1, float& out2);
    // For tests: the stored angles, as if the last pictures were taken at them.
    void SetStoredAngles(float x, float y)
    {
        m_AngleX = x;
        m_AngleY = y;
    }

private:
    TreeDatabase* m_Database;
    std::vector<Rectf> m_Areas;
    Camera* m_Camera;
    RenderTexture* m_Texture;
    bool m_Supported;
    float m_AngleX;
    float m_AngleY;
    int m_BillboardHeight;
    int m_MaxWidth;
    int m_AtlasWidth;
    Matrix4x4f m_CameraMatrix;
};
