#pragma once

#include "Runtime/Core/Allocator/STLAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

#include <cstdint>
#include <cstring>
#include <map>

// One shader channel of a vertex layout.
struct ChannelInfo
{
    uint8_t stream;
    uint8_t offset;
    uint8_t format;
    uint8_t dimension;
};

// The element format of a vertex channel; the values are stored in mesh data.
enum VertexFormat
{
    kVertexFormatFloat = 0,
    kVertexFormatFloat16 = 1,
    // Unsigned normalized bytes: 0..255 stand for 0..1.
    kVertexFormatColor = 2,
    // Signed normalized bytes: -127..127 stand for -1..1.
    kVertexFormatByte = 3,
    kVertexFormatUInt32 = 4,
    kVertexFormatCount = 5
};

// A vertex layout: one record per shader channel, ordered byte-wise.
struct VertexChannelsInfo
{
    ChannelInfo channels[kShaderChannelCount];

    VertexChannelsInfo() { memset(channels, 0, sizeof(channels)); }
    bool operator<(const VertexChannelsInfo& other) const
    {
        return memcmp(channels, other.channels, sizeof(channels)) < 0;
    }
    bool operator==(const VertexChannelsInfo& other) const
    {
        return memcmp(channels, other.channels, sizeof(channels)) == 0;
    }
};

// The device's form of a vertex layout; each device defines its own.
class VertexDeclaration
{
public:
    virtual ~VertexDeclaration() { }
};

// Turns each layout into the device's declaration once.
class VertexDeclarationCache
{
public:
    virtual ~VertexDeclarationCache() { }

    // The cached declaration of an equal layout, else a new one (a null result is cached too).
    VertexDeclaration* GetVertexDecl(const VertexChannelsInfo& layout);
    // Destroys every declaration in key order and empties the cache.
    void Clear();

protected:
    virtual VertexDeclaration* CreateVertexDeclaration(const VertexChannelsInfo& layout) = 0;
    virtual void DestroyVertexDeclaration(VertexDeclaration* declaration) = 0;

private:
    typedef std::map<VertexChannelsInfo, VertexDeclaration*, std::less<VertexChannelsInfo>,
        stl_allocator<std::pair<const VertexChannelsInfo, VertexDeclaration*>, kMemVertexData>>
        DeclarationMap;
    DeclarationMap m_Declarations;
};
