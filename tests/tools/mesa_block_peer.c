/* Decodes a row of compressed 4x4 blocks with Mesa's software renderer (OSMesa),
 * an independent decoder used to make the golden block tables.
 * Usage: mesa_block_peer FORMAT COUNT < blocks > pixels
 * FORMAT: bc4 bc4s bc5 bc5s bc6h bc6hs bc7. Output, block after block, 16 texels each in
 * row-major order: 4 floats (RGBA) a texel for bc4/bc5/bc6h, 4 bytes (RGBA) for bc7.
 * Build: gcc -O1 mesa_block_peer.c -o mesa_block_peer -lOSMesa  (Debian: libosmesa6-dev) */
#include <GL/osmesa.h>
#include <GL/gl.h>
#include <GL/glext.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct FormatInfo { const char* name; GLenum glFormat; int blockBytes; int floats; };

static const struct FormatInfo kFormats[] = {
  {"bc4", GL_COMPRESSED_RED_RGTC1, 8, 1},
  {"bc4s", GL_COMPRESSED_SIGNED_RED_RGTC1, 8, 1},
  {"bc5", GL_COMPRESSED_RG_RGTC2, 16, 1},
  {"bc5s", GL_COMPRESSED_SIGNED_RG_RGTC2, 16, 1},
  {"bc6h", GL_COMPRESSED_RGB_BPTC_UNSIGNED_FLOAT_ARB, 16, 1},
  {"bc6hs", GL_COMPRESSED_RGB_BPTC_SIGNED_FLOAT_ARB, 16, 1},
  {"bc7", GL_COMPRESSED_RGBA_BPTC_UNORM_ARB, 16, 0},
};

int main(int argc, char** argv) {
  if (argc != 3) { fprintf(stderr, "usage: %s FORMAT COUNT\n", argv[0]); return 2; }
  const struct FormatInfo* f = NULL;
  for (size_t i = 0; i < sizeof kFormats / sizeof kFormats[0]; i++)
    if (strcmp(argv[1], kFormats[i].name) == 0) f = &kFormats[i];
  long count = strtol(argv[2], NULL, 10);
  if (!f || count <= 0 || count > 4096) { fprintf(stderr, "bad arguments\n"); return 2; }

  size_t inBytes = (size_t)count * f->blockBytes;
  unsigned char* blocks = malloc(inBytes);
  if (fread(blocks, 1, inBytes, stdin) != inBytes) { fprintf(stderr, "short input\n"); return 1; }

  static unsigned char frame[4 * 4 * 4];
  OSMesaContext ctx = OSMesaCreateContextExt(OSMESA_RGBA, 0, 0, 0, NULL);
  if (!ctx || !OSMesaMakeCurrent(ctx, frame, GL_UNSIGNED_BYTE, 4, 4)) { fprintf(stderr, "no context\n"); return 1; }

  GLuint tex;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  int width = 4 * (int)count;
  glCompressedTexImage2D(GL_TEXTURE_2D, 0, f->glFormat, width, 4, 0, (GLsizei)inBytes, blocks);
  if (glGetError() != GL_NO_ERROR) { fprintf(stderr, "upload failed\n"); return 1; }
  glPixelStorei(GL_PACK_ALIGNMENT, 1);

  size_t texels = (size_t)width * 4;
  size_t texelBytes = f->floats ? 4 * sizeof(float) : 4;
  unsigned char* image = malloc(texels * texelBytes);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, f->floats ? GL_FLOAT : GL_UNSIGNED_BYTE, image);
  if (glGetError() != GL_NO_ERROR) { fprintf(stderr, "read back failed\n"); return 1; }

  /* Reorder the 4-row strip into 16 texels per block. */
  for (long b = 0; b < count; b++)
    for (int y = 0; y < 4; y++)
      fwrite(image + ((size_t)y * width + (size_t)b * 4) * texelBytes, texelBytes, 4, stdout);
  return 0;
}
