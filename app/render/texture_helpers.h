#pragma once
#include <GL/gl.h>

class CBackgroundJob;

// Texture formats, sizes, mipmaps and counted binding.

// The low-detail flag (the LowDetail setting at start-up) picks smaller
// internal formats; the mipmap beep flag beeps whenever mipmaps are built.
void SetTextureDetail(bool lowDetail);
void SetMipmapBeep(bool beep);

GLint TextureFormatFor(GLenum pixelFormat);
void BuildMipmaps(GLenum target, GLint internalFormat, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  const void* pixels);

// Uploads a square of tightly packed bytes into the bound 2D texture with linear
// filtering: one level, or the whole mipmap chain (trilinear minification).
void UploadSquareTexture(GLenum format, int size, const unsigned char* pixels, bool mipmapped);
// When the worker has finished the job's pixels: binds the texture (counted),
// uploads them as UploadSquareTexture does and hands the job back. True when
// it uploaded.
bool UploadGeneratedTexture(CBackgroundJob& job, GLuint texture, GLenum format, int size,
                            const unsigned char* pixels, bool mipmapped);

int MaxTextureSize();
// True when the renderer takes 2D textures of any size, not only powers of two
// (OpenGL 2.0 and later, or its extension for them), unless limited below.
bool AnyTextureSizeAllowed();
// Keeps AnyTextureSizeAllowed false, as on a renderer without such textures.
void LimitTextureSizesToPowersOfTwo(bool limit);
// The texture edge limit: 256 in preview, 512 in low detail, MaxTextureSizePixels
// when set; 0 for none. Computed once when the OpenGL state is set up.
void ComputeTextureSizeCap(bool preview);
int TextureSizeCap();
int TextureSizeCapFor(bool preview, bool lowDetail, int maxTextureSizePixels);
int ClampTextureSize(int size);

// Binds a 2D texture and counts it, and whether it is resident, for the
// statistics screen.
bool BindTextureCounted(GLuint texture);
void ResetTextureCounters();
int TexturesBound();
int TexturesResident();

// Buffer swaps stop waiting for the vertical retrace, where the driver allows.
void DisableSwapInterval();
