// Nearest-neighbour scaling of a 32-bit picture into a rectangle of a 32-bit pixel buffer:
// the desktop backends' CPU path (the SDL2 backend's window surface where no accelerated
// renderer exists, the Win32 backend's DIB section). A plan made once per size holds which
// source column and row every target column and row shows; drawing then copies pixels only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Which row kernel a plan uses: the fastest the processor runs (vector permutes where it
// has them), or the portable one (also the reference the fast one is tested against).
enum class ScalerKernel { best, portable };

struct ScalerPlan {
  int source_width = 0, source_height = 0;
  int target_width = 0, target_height = 0;
  std::vector<std::int32_t> columns;  // source column shown in each target column
  std::vector<std::int32_t> rows;     // source row shown in each target row
  // Vector kernel: target columns [0, vector_columns) go in groups of 8, each group read
  // from 8 source pixels starting at its first column; offsets[x] = columns[x] - that start.
  int vector_columns = 0;
  std::vector<std::int32_t> offsets;
};

// Target pixel (x, y) shows source pixel ((2x + 1) * sw / (2 tw), (2y + 1) * sh / (2 th)):
// the source pixel under the target pixel's centre. An empty plan when a size is not positive.
ScalerPlan scaler_plan(int source_width, int source_height, int target_width, int target_height,
                       ScalerKernel kernel = ScalerKernel::best);

// Scales `source` (source_width pixels per row, rows packed) into the plan's target size at
// `target`, whose rows are `target_pitch` bytes apart; pixels are copied as they are. A target
// row showing the same source row as the row above is a copy of that row.
void scaler_draw(const ScalerPlan& plan, const std::uint32_t* source, std::uint32_t* target,
                 std::ptrdiff_t target_pitch);
