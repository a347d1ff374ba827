/*
 * Builds a JPEG in memory with libjpeg. jpeg_mem_dest points the compressor at a buffer it
 * allocates itself. Each scanline is filled pixel by pixel through sample and written one at a
 * time. The finished buffer is then copied into a vector and freed.
 */
#include "tests/support/jpeg_fixture.h"

#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
}

std::vector<unsigned char> MakeJpeg(int width, int height, int components,
                                    const std::function<void(int x, int y, unsigned char* pixel)>& sample,
                                    int quality) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long outSize = 0;
  jpeg_mem_dest(&cinfo, &out, &outSize);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  // Any component count other than 1 or 3 is treated as CMYK.
  cinfo.in_color_space = components == 1 ? JCS_GRAYSCALE : components == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // This must follow jpeg_set_defaults, which chooses its own sampling factors; a factor of 1 on
  // every component keeps full resolution in each.
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  // One row buffer is reused for every scanline, with pixel x starting at byte x × components.
  std::vector<unsigned char> row(static_cast<size_t>(width) * components);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) sample(x, y, row.data() + static_cast<size_t>(x) * components);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The buffer filled by jpeg_mem_dest is allocated with malloc, hence the copy followed by
  // std::free.
  std::vector<unsigned char> file(out, out + outSize);
  std::free(out);
  return file;
}
