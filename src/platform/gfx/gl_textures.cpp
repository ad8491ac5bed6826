/*
 * Gives a texture unit its image, sampling parameters and combine operation. BindTexture creates
 * the OpenGL object on first use, uploads through UploadTexture when the version has moved on, and
 * then updates filters and addressing; ApplyCombine translates the stage's operations into
 * GL_COMBINE settings. Both act on the active unit, so the caller must select it first, as
 * ApplyTextureStages does. What was last sent is remembered in two places: per unit in m_applied,
 * and per texture object in GlTexture.
 */
#include "platform/gfx/gl_device.h"

// Textures: uploads, sampler parameters and the texture-stage operations (GL_COMBINE).
namespace yf::gfx {

namespace {

// How a pixel format is stored by OpenGL (internal) and how the bytes handed to it are laid out
// (format and type).
struct GlFormat {
    GLint internal;
    GLenum format;
    GLenum type;
};

GlFormat ToGl(Format f) {
    switch (f) {
    case Format::A8R8G8B8:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    // The pixels are read as four channels, but GL_RGB8 stores only three. The unused byte is
    // dropped and alpha samples as 1.
    case Format::X8R8G8B8:
        return {GL_RGB8, GL_BGRA, GL_UNSIGNED_BYTE};
    case Format::R5G6B5:
        return {GL_RGB8, GL_RGB, GL_UNSIGNED_SHORT_5_6_5};
    // The _REV types put the first channel in the lowest bits. With GL_BGRA that means blue at the
    // bottom and alpha in the top bit, matching the A1R5G5B5 order.
    case Format::A1R5G5B5:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case Format::X1R5G5B5:
        return {GL_RGB8, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV};
    case Format::A4R4G4B4:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV};
    case Format::A8:
        return {GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE};
    case Format::L8:
        return {GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE};
    default:
        return {GL_RGBA8, GL_BGRA, GL_UNSIGNED_BYTE};
    }
}

// No mipmap variants are returned, since UploadTexture supplies level 0 only. Filters other than
// point and none become linear.
GLint Filter(uint32_t f) {
    return f == kFilterPoint || f == kFilterNone ? GL_NEAREST : GL_LINEAR;
}

GLint Wrap(uint32_t a) {
    switch (a) {
    case kAddressMirror:
        return GL_MIRRORED_REPEAT;
    case kAddressClamp:
        return GL_CLAMP_TO_EDGE;
    case kAddressBorder:
        return GL_CLAMP_TO_BORDER;
    default:
        return GL_REPEAT;
    }
}

// The mask removes the modifier bits, which ColorOperand and AlphaOperand turn into operands.
GLint Source(uint32_t arg) {
    switch (arg & kTaSelectMask) {
    case kTaTexture:
        return GL_TEXTURE;
    case kTaCurrent:
        return GL_PREVIOUS;
    case kTaTFactor:
        return GL_CONSTANT;
    default:
        return GL_PRIMARY_COLOR; // diffuse, and specular (not carried separately)
    }
}

// Alpha replicate feeds the source's alpha to all three colour channels; complement, giving one
// minus the value, can be combined with it.
GLint ColorOperand(uint32_t arg) {
    const bool complement = (arg & kTaComplement) != 0;
    if (arg & kTaAlphaReplicate)
        return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// This half reads alpha anyway, so the replicate flag makes no difference.
GLint AlphaOperand(uint32_t arg) {
    return (arg & kTaComplement) ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
}

// One half (colour or alpha) of a stage: operation, up to three sources, scale.
void Combine(bool alpha, uint32_t op, uint32_t arg1, uint32_t arg2) {
    const GLenum combine = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src[3] = {alpha ? GLenum(GL_SRC0_ALPHA) : GLenum(GL_SRC0_RGB),
                           alpha ? GLenum(GL_SRC1_ALPHA) : GLenum(GL_SRC1_RGB),
                           alpha ? GLenum(GL_SRC2_ALPHA) : GLenum(GL_SRC2_RGB)};
    const GLenum operand[3] = {alpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                               alpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                               alpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
    auto operandOf = [alpha](uint32_t arg) { return alpha ? AlphaOperand(arg) : ColorOperand(arg); };
    // Source and operand are written as a pair, so a slot does not keep the operand of an earlier
    // operation.
    auto set = [&](int i, GLint source, GLint op_) {
        glTexEnvi(GL_TEXTURE_ENV, src[i], source);
        glTexEnvi(GL_TEXTURE_ENV, operand[i], op_);
    };
    GLint mode = GL_MODULATE;
    float scale = 1.0f;
    switch (op) {
    case kTopDisable: // alpha only: the incoming alpha passes through
        mode = GL_REPLACE;
        set(0, GL_PREVIOUS, alpha ? GL_SRC_ALPHA : GL_SRC_COLOR);
        break;
    case kTopSelectArg1:
        mode = GL_REPLACE;
        set(0, Source(arg1), operandOf(arg1));
        break;
    case kTopSelectArg2:
        mode = GL_REPLACE;
        set(0, Source(arg2), operandOf(arg2));
        break;
    case kTopAdd:
    case kTopAddSmooth:
    case kTopAddSigned:
    case kTopAddSigned2x:
    case kTopSubtract:
        // GL_ADD_SIGNED computes arg1 + arg2 - 0.5, and the 2x form doubles that through the
        // scale. Inputs 0.5 and 0.25 give 0.25, or 0.5 when doubled.
        mode = op == kTopSubtract                               ? GL_SUBTRACT
               : (op == kTopAddSigned || op == kTopAddSigned2x) ? GL_ADD_SIGNED
                                                                : GL_ADD;
        scale = op == kTopAddSigned2x ? 2.0f : 1.0f;
        set(0, Source(arg1), operandOf(arg1));
        set(1, Source(arg2), operandOf(arg2));
        break;
    // The four differ only in whose alpha is the weight. At a = 0.25 the result is a quarter of
    // arg1 and three quarters of arg2.
    case kTopBlendDiffuseAlpha:
    case kTopBlendTextureAlpha:
    case kTopBlendFactorAlpha:
    case kTopBlendCurrentAlpha:
        // arg1 * a + arg2 * (1 - a)
        mode = GL_INTERPOLATE;
        set(0, Source(arg1), operandOf(arg1));
        set(1, Source(arg2), operandOf(arg2));
        set(2,
            op == kTopBlendDiffuseAlpha   ? GL_PRIMARY_COLOR
            : op == kTopBlendTextureAlpha ? GL_TEXTURE
            : op == kTopBlendFactorAlpha  ? GL_CONSTANT
                                          : GL_PREVIOUS,
            GL_SRC_ALPHA);
        break;
    // Operations without a case of their own also end here, as an unscaled modulate. For 2x,
    // inputs 0.5 and 0.5 give 0.25 * 2 = 0.5.
    default: // modulate, 2x, 4x
        mode = GL_MODULATE;
        scale = op == kTopModulate2x ? 2.0f : op == kTopModulate4x ? 4.0f : 1.0f;
        set(0, Source(arg1), operandOf(arg1));
        set(1, Source(arg2), operandOf(arg2));
        break;
    }
    // The scale is sent even when it is 1; otherwise a unit that last ran a 2x or 4x operation
    // would stay too bright.
    glTexEnvi(GL_TEXTURE_ENV, combine, mode);
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
}

} // namespace

void GlDevice::ApplyCombine(uint32_t unit, const uint32_t* ss, uint32_t textureFactor) {
    // The shadow entries are 64 bits wide, so they can hold a value that no 32-bit stage state
    // equals, which forces a resend.
    uint64_t* applied = m_applied.stageStates[unit];
    auto idx = [](TextureStageState t) { return static_cast<uint32_t>(t); };
    bool changed = false;
    // The six states are judged as a group: one difference resends both halves.
    for (TextureStageState t :
         {TextureStageState::ColorOp, TextureStageState::ColorArg1, TextureStageState::ColorArg2,
          TextureStageState::AlphaOp, TextureStageState::AlphaArg1, TextureStageState::AlphaArg2})
        changed |= applied[idx(t)] != ss[idx(t)];
    if (changed) {
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
        Combine(false, ss[idx(TextureStageState::ColorOp)], ss[idx(TextureStageState::ColorArg1)],
                ss[idx(TextureStageState::ColorArg2)]);
        Combine(true, ss[idx(TextureStageState::AlphaOp)], ss[idx(TextureStageState::AlphaArg1)],
                ss[idx(TextureStageState::AlphaArg2)]);
        for (TextureStageState t :
             {TextureStageState::ColorOp, TextureStageState::ColorArg1, TextureStageState::ColorArg2,
              TextureStageState::AlphaOp, TextureStageState::AlphaArg1, TextureStageState::AlphaArg2})
            applied[idx(t)] = ss[idx(t)];
    }
    // The factor is one render state for the whole device, but OpenGL keeps the constant colour
    // per unit. It is therefore remembered per unit and checked independently of the operations
    // above.
    if (m_applied.textureFactor[unit] != textureFactor) {
        GLfloat c[4];
        const ColorValue v = ToColorValue(textureFactor);
        c[0] = v.r;
        c[1] = v.g;
        c[2] = v.b;
        c[3] = v.a;
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
        m_applied.textureFactor[unit] = textureFactor;
    }
}

void GlDevice::BindTexture(uint32_t unit, Texture* texture, const uint32_t* ss) {
    auto bind = [&](GLuint name) {
        if (m_applied.bound[unit] != name) {
            glBindTexture(GL_TEXTURE_2D, name);
            m_applied.bound[unit] = name;
        }
    };
    // A missing texture, or one that belongs to another device, is replaced by white, so a
    // modulate leaves the other argument unchanged. The stage's sampler settings are not applied
    // to the white texture.
    if (!texture || texture->GetDevice() != this) {
        bind(m_whiteTexture);
        return;
    }
    auto* gt = static_cast<GlTexture*>(texture->GetBackend());
    // The texture takes ownership of its OpenGL object here. `gt` stays valid after the move,
    // because only the owning pointer changes hands.
    if (!gt) {
        auto made = std::make_unique<GlTexture>();
        glGenTextures(1, &made->name);
        gt = made.get();
        texture->SetBackend(std::move(made));
    }
    // Has to come before the upload and the parameter calls, which act on the bound texture.
    bind(gt->name);
    // Version 0 means never uploaded and requests the whole image. Any other mismatch sends only
    // the changed rectangle.
    if (gt->uploadedVersion == 0 || gt->uploadedVersion != texture->Version()) {
        UploadTexture(*texture, gt->uploadedVersion == 0);
        gt->uploadedVersion = texture->Version();
    }
    auto value = [ss](TextureStageState t) { return ss[static_cast<uint32_t>(t)]; };
    const GLint minFilter = Filter(value(TextureStageState::MinFilter));
    const GLint magFilter = Filter(value(TextureStageState::MagFilter));
    const GLint wrapS = Wrap(value(TextureStageState::AddressU));
    const GLint wrapT = Wrap(value(TextureStageState::AddressV));
    // OpenGL stores filters and addressing in the texture object, not in the unit, so the last
    // values sent are kept in GlTexture.
    if (gt->minFilter != minFilter)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, gt->minFilter = minFilter);
    if (gt->magFilter != magFilter)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, gt->magFilter = magFilter);
    if (gt->wrapS != wrapS)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, gt->wrapS = wrapS);
    if (gt->wrapT != wrapT)
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, gt->wrapT = wrapT);
    const uint32_t border = value(TextureStageState::BorderColor);
    // The colour matters only with border addressing. Until then it is not sent, and gt->border
    // keeps the old value so the difference is noticed later.
    if ((wrapS == GL_CLAMP_TO_BORDER || wrapT == GL_CLAMP_TO_BORDER) && gt->border != border) {
        const ColorValue v = ToColorValue(border);
        const GLfloat c[4] = {v.r, v.g, v.b, v.a};
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, c);
        gt->border = border;
    }
}

void GlDevice::UploadTexture(Texture& texture, bool whole) {
    const PixelImage& image = texture.Image();
    const GlFormat f = ToGl(image.GetFormat());
    const GLint bytes = static_cast<GLint>(FormatBytes(image.GetFormat()));
    // OpenGL counts the row length in pixels: a pitch of 256 bytes at 4 bytes per pixel is 64.
    // This also lets a partial upload step over the rest of each row.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, image.Pitch() / bytes);
    if (whole) {
        // Only level 0 exists. Limiting the range to it keeps the texture complete, even under
        // OpenGL's default mipmapping filter.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        glTexImage2D(GL_TEXTURE_2D, 0, f.internal, static_cast<GLsizei>(image.Width()),
                     static_cast<GLsizei>(image.Height()), 0, f.format, f.type, image.Bits());
    } else if (texture.HasDirty()) {
        // Right and bottom are exclusive, so the differences are the size. The source pointer
        // starts at the rectangle's first pixel: left = 8 at 4 bytes per pixel skips 32 bytes of
        // row `top`.
        const Rect& r = texture.DirtyRect();
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.left, r.top, r.right - r.left, r.bottom - r.top, f.format, f.type,
                        image.Row(static_cast<uint32_t>(r.top)) +
                            static_cast<size_t>(r.left) * static_cast<size_t>(bytes));
    }
    // The row length is context-wide, so leaving it set would skew later uploads that expect
    // tightly packed rows.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    // Cleared after a whole upload too, since that already included the changed area.
    texture.ClearDirty();
}

} // namespace yf::gfx
