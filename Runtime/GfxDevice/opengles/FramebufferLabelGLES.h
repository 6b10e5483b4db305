#pragma once

class ApiGLES;
struct GfxRenderTargetSetup;

namespace gles
{
// Gives a new framebuffer the debug label its attachments agree on: every colour attachment and
// the depth attachment carry it. Nothing without label support or without such a label.
void LabelFramebufferFromAttachments(const ApiGLES& api, unsigned framebuffer, const GfxRenderTargetSetup& setup);
} // namespace gles
