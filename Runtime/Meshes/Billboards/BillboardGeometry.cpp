#include "Runtime/Meshes/Billboards/BillboardGeometry.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/ScalarMath.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"
#include "Runtime/Meshes/Billboards/SharedBillboardData.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void TransformBillboards(BillboardVertex* vertices, uint16_t* indices, const SharedBillboardData& data,
    const BillboardInstance* instances, int groupStart, int start, int end)
{
    const size_t vertexCount = data.vertices.size(), indexCount = data.indices.size();
    for (int i = start; i < end; ++i)
    {
        const unsigned base = unsigned(i - groupStart) * unsigned(vertexCount);
        for (size_t k = 0; k < indexCount; ++k)
            *indices++ = uint16_t(data.indices[k] + base);
    }
    for (int i = start; i < end; ++i)
    {
        const BillboardInstance& instance = instances[i];
        const Vector4f values(instance.widthScale, instance.heightScale, instance.yaw, instance.extra);
        for (size_t k = 0; k < vertexCount; ++k)
        {
            vertices->position = instance.position;
            vertices->corner = data.vertices[k];
            vertices->instance = values;
            ++vertices;
        }
    }
}

std::vector<int> GroupBillboardInstances(BillboardInstance* instances, int count)
{
    std::vector<int> ends;
    int i = 0;
    while (i < count)
    {
        const SharedBillboardData* data = instances[i].data;
        int end = i + 1;
        for (int k = i + 1; k < count && end - i < kMaxBillboardGroupInstances; ++k)
        {
            if (instances[k].data == data)
                std::swap(instances[k], instances[end++]);
        }
        ends.push_back(end);
        i = end;
    }
    return ends;
}

std::vector<std::pair<int, int>> SplitBillboardJobs(int count)
{
    std::vector<std::pair<int, int>> ranges;
    const int jobs = std::max(1, count / kBillboardInstancesPerJob);
    const int size = count / jobs;
    for (int j = 0; j < jobs; ++j)
        ranges.push_back(std::make_pair(j * size, j == jobs - 1 ? count : (j + 1) * size));
    return ranges;
}

float NormalizeBillboardYaw(float radians)
{
    return radians - kTwoPI * std::floor(radians / kTwoPI);
}

BillboardCameraVectors CalculateBillboardCameraVectors(const Matrix4x4f& view, const Vector3f& cameraPosition)
{
    const Vector3f up(0.0f, 1.0f, 0.0f);
    const Vector3f forward(view.Get(2, 0), view.Get(2, 1), view.Get(2, 2));
    Vector3f tangent = Cross(forward, up);
    if (SqrMagnitude(tangent) <= 1e-6f)
        tangent = Vector3f(view.Get(0, 0), view.Get(0, 1), view.Get(0, 2));
    tangent = Normalize(tangent);
    const Vector3f normal = Normalize(Cross(up, tangent));
    float angle = std::atan2(-tangent.x, tangent.z);
    if (angle < 0.0f)
        angle += kTwoPI;
    BillboardCameraVectors result;
    result.tangent = Vector4f(tangent.x, tangent.y, tangent.z, 0.0f);
    result.normal = Vector4f(normal.x, normal.y, normal.z, 0.0f);
    result.cameraParams = Vector4f(cameraPosition.x, cameraPosition.y, cameraPosition.z, angle);
    return result;
}

void SetBillboardAssetProperties(ShaderPropertySheet& sheet, const SharedBillboardData& data)
{
    int images = int(data.imageTexCoords.size());
    if (images > kMaxBillboardImages)
    {
        WarningStringMsg("A billboard has %d images; the shader takes the first %d.", images, kMaxBillboardImages);
        images = kMaxBillboardImages;
    }
    static const RavidoDev::FastPropertyName kInfo("velto_BillboardInfo");
    static const RavidoDev::FastPropertyName kSize("velto_BillboardSize");
    sheet.SetVector(kInfo, Vector4f(float(images), float(images) / kTwoPI, 0.0f, 0.0f));
    sheet.SetVector(kSize, Vector4f(data.width, data.height, data.bottom, 0.0f));
    for (int i = 0; i < images; ++i)
    {
        char name[48];
        snprintf(name, sizeof(name), "velto_BillboardImageTexCoords%d", i);
        sheet.SetVector(RavidoDev::FastPropertyName(name), data.imageTexCoords[size_t(i)]);
    }
}
