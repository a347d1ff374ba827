#pragma once
#include <functional>
#include <vector>

// JPEG files made at test time with libjpeg's compressor. `sample` fills the
// `components` bytes of pixel (x, y), y from the top. Components: 1 grey,
// 3 RGB, 4 CMYK. Full colour resolution (no chroma subsampling), so sharp
// colour edges stay where they were drawn.
std::vector<unsigned char> MakeJpeg(int width, int height, int components,
                                    const std::function<void(int x, int y, unsigned char* pixel)>& sample,
                                    int quality = 95);
