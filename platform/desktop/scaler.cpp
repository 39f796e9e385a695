// Nearest-neighbour picture scaling for the desktop backends' CPU path: a column map per plan,
// rows copied whole where a source row repeats, 8 pixels per permute on AVX2 processors.
#include "platform/desktop/scaler.h"

#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
constexpr int lanes = 8;

// The source index under the centre of target index i, of `target` indices over `source`.
std::int32_t centre_source(int i, int source, int target) {
  // The arithmetic is 64-bit so (2i + 1) * source cannot overflow int. Because 2i + 1 < 2 *
  // target, the result always lies in [0, source). For example, 320 over 640 with i = 3 gives 7 *
  // 320 / 1280 = 1, and i = 0 gives 0.
  return static_cast<std::int32_t>((2LL * i + 1) * source / (2LL * target));
}

std::vector<std::int32_t> index_map(int source, int target) {
  std::vector<std::int32_t> map(static_cast<std::size_t>(target));
  for (int i = 0; i < target; ++i)
    map[static_cast<std::size_t>(i)] = centre_source(i, source, target);
  return map;
}

bool vector_kernel_usable() {
#if defined(__x86_64__)
  // The check is made at run time, so the same binary falls back to the portable kernel on
  // processors without AVX2.
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// Groups of 8 target columns whose sources lie within 8 pixels of the group's first one,
// and whose 8-pixel read stays inside the row: all of them when enlarging, except near the
// right edge; none when shrinking.
void vector_groups_plan(ScalerPlan& plan) {
  int x = 0;
  // The loop stops at the first group that fails, so vector_columns is a multiple of 8 and every
  // later column goes through the portable loop. Enlarging 320 to 640 gives columns
  // 0,0,1,1,2,2,3,3 and offsets the same. Shrinking 640 to 320 gives 1,3,...,15, a span of 14, so
  // no groups.
  for (; x + lanes <= plan.target_width; x += lanes) {
    const std::int32_t first = plan.columns[static_cast<std::size_t>(x)];
    // The span must stay below 8 for the permute to reach every source, and first + 8 must not
    // pass source_width, or the 8-pixel load would read past the row.
    if (plan.columns[static_cast<std::size_t>(x + lanes - 1)] - first >= lanes ||
        first + lanes > plan.source_width)
      break;
    for (int lane = 0; lane < lanes; ++lane)
      plan.offsets.push_back(plan.columns[static_cast<std::size_t>(x + lane)] - first);
  }
  plan.vector_columns = x;
}

void row_portable(const ScalerPlan& plan, int from, const std::uint32_t* source,
                  std::uint32_t* target) {
  const std::int32_t* columns = plan.columns.data();
  for (int x = from; x < plan.target_width; ++x) target[x] = source[columns[x]];
}

#if defined(__x86_64__)
__attribute__((target("avx2"))) void row_vector(const ScalerPlan& plan, const std::uint32_t* source,
                                                std::uint32_t* target) {
  const std::int32_t* columns = plan.columns.data();
  const std::int32_t* offsets = plan.offsets.data();
  for (int x = 0; x < plan.vector_columns; x += lanes) {
    // Eight consecutive source pixels are loaded from the group's first column. The permute then
    // gives each lane the pixel at its offset, which the plan keeps within 0..7.
    const __m256i pixels =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + columns[x]));
    const __m256i picks = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x),
                        _mm256_permutevar8x32_epi32(pixels, picks));
  }
  // The columns from vector_columns to the end, whether the tail of fewer than 8 or everything
  // after a break, are done one by one.
  row_portable(plan, plan.vector_columns, source, target);
}
#else
void row_vector(const ScalerPlan& plan, const std::uint32_t* source, std::uint32_t* target) {
  row_portable(plan, 0, source, target);
}
#endif

void row_scale(const ScalerPlan& plan, const std::uint32_t* source, std::uint32_t* target) {
  // With equal widths, columns[x] is x: (2x + 1) * w / (2w) rounds down to x. A whole-row copy of
  // width * 4 bytes therefore gives the same result.
  if (plan.target_width == plan.source_width)
    std::memcpy(target, source, static_cast<std::size_t>(plan.target_width) * 4);
  else if (plan.vector_columns > 0)
    row_vector(plan, source, target);
  else
    row_portable(plan, 0, source, target);
}
}  // namespace

ScalerPlan scaler_plan(int source_width, int source_height, int target_width, int target_height,
                       ScalerKernel kernel) {
  ScalerPlan plan;
  // A non-positive size leaves zero sizes and empty maps, so scaler_draw's row loop runs no times.
  if (source_width <= 0 || source_height <= 0 || target_width <= 0 || target_height <= 0)
    return plan;
  plan.source_width = source_width;
  plan.source_height = source_height;
  plan.target_width = target_width;
  plan.target_height = target_height;
  plan.columns = index_map(source_width, target_width);
  plan.rows = index_map(source_height, target_height);
  // Without this, vector_columns stays 0 and row_scale uses the portable loop for every column.
  if (kernel == ScalerKernel::best && vector_kernel_usable()) vector_groups_plan(plan);
  return plan;
}

void scaler_draw(const ScalerPlan& plan, const std::uint32_t* source, std::uint32_t* target,
                 std::ptrdiff_t target_pitch) {
  auto* row = reinterpret_cast<unsigned char*>(target);
  const std::size_t row_bytes = static_cast<std::size_t>(plan.target_width) * 4;
  for (int y = 0; y < plan.target_height; ++y, row += target_pitch) {
    const std::int32_t source_row = plan.rows[static_cast<std::size_t>(y)];
    // Enlarging repeats a source row in neighbouring target rows, and the finished row above is
    // copied instead of scaled again. The y > 0 guard keeps the first row from reading before the
    // buffer. Stepping back by target_pitch rather than row_bytes reaches the previous row even
    // when rows are padded.
    if (y > 0 && plan.rows[static_cast<std::size_t>(y - 1)] == source_row)
      std::memcpy(row, row - target_pitch, row_bytes);
    else
      row_scale(plan, source + static_cast<std::ptrdiff_t>(source_row) * plan.source_width,
                reinterpret_cast<std::uint32_t*>(row));
  }
}
