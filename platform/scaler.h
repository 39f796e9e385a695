// Picture scaling for the desktop backends' CPU path (the SDL2 backend's window surface where
// no accelerated renderer exists, the Win32 backend's DIB section), one rule at every size:
// each screen pixel shows the picture pixels it covers, each weighted by how much of the
// screen pixel it covers. At whole-number scales every picture pixel is a sharp square;
// between them only the screen pixels on a picture pixel's edge mix its two neighbours, so
// every picture pixel is equally wide; below 1x every picture pixel still counts, so no thin
// line or letter stroke drops out. A plan made once per size holds the weights; drawing then
// only multiplies and adds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Which kernels a plan uses: the fastest the processor runs (vector instructions where it
// has them), or the portable ones (also the reference the fast ones are tested against).
enum class ScalerKernel { best, portable };

// How many 64ths of a screen pixel each picture pixel covers: the weights of one screen
// pixel sum to 64.
inline constexpr int scaler_weight_whole = 64;

// One axis of a plan: target index i shows `counts[i]` source indices from `first[i]`, with
// weights[i * taps + k] for the k-th of them.
struct ScalerAxis {
  int taps = 0;  // the most source indices one target index covers
  std::vector<std::int32_t> first;
  std::vector<std::uint16_t> counts;
  std::vector<std::uint8_t> weights;
};

struct ScalerPlan {
  int source_width = 0, source_height = 0;
  int target_width = 0, target_height = 0;
  ScalerAxis columns, rows;
  // Vector kernel (enlarging): target columns [0, vector_columns) go in groups of 8, each
  // mixing two reads of 8 source pixels, from its first column and the one after;
  // offsets[x] = columns.first[x] - that first column, and each group's 64 weight bytes are
  // laid out as the kernel multiplies them (or nothing is mixed, for groups showing one
  // source pixel per column).
  int vector_columns = 0;
  std::vector<std::int32_t> offsets;
  std::vector<std::uint8_t> vector_weights;
  std::vector<bool> vector_alone;  // groups whose columns each show one source pixel alone
  bool vector_rows = false;        // rows of two sources mixed 8 pixels at a time
  // Scratch for drawing: source rows already scaled across, one slot per row tap: the
  // source row each slot holds (-1: none) and where it lies (the slot's scratch row, or a
  // target row that shows it).
  std::vector<std::uint32_t> across;
  std::vector<std::int32_t> across_rows;
  std::vector<const std::uint32_t*> across_at;
};

// The plan for scaling a source_width x source_height picture to target_width x
// target_height. An empty plan when a size is not positive.
ScalerPlan scaler_plan(int source_width, int source_height, int target_width, int target_height,
                       ScalerKernel kernel = ScalerKernel::best);

// Scales `source` (source_width pixels per row, rows packed) into the plan's target size at
// `target`, whose rows are `target_pitch` bytes apart. Each of a pixel's four bytes is mixed
// on its own (the top byte, meaning nothing, too). Uses the plan's scratch rows.
void scaler_draw(ScalerPlan& plan, const std::uint32_t* source, std::uint32_t* target,
                 std::ptrdiff_t target_pitch);
