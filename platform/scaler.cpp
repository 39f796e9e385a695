// Picture scaling by covered area for the desktop backends' CPU path: each row scaled across
// once into a scratch row, each target row copied from one scratch row or mixed from two (or,
// below 1x, a few); 8 pixels per instruction on AVX2 processors.
#include "platform/scaler.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {
constexpr int lanes = 8;
constexpr int whole = scaler_weight_whole;

// In units where a target index spans `source` and a source index spans `target`, so both
// meet on whole numbers: the 64ths of target index t's span that lie before `place`.
int covered_64ths(std::int64_t place, std::int64_t t, int source) {
  return static_cast<int>(((place - t * source) * whole + source / 2) / source);
}

ScalerAxis axis_plan(int source, int target) {
  ScalerAxis axis;
  axis.taps = target >= source ? 2 : (source + target - 1) / target + 1;
  axis.first.resize(static_cast<std::size_t>(target));
  axis.counts.resize(static_cast<std::size_t>(target));
  axis.weights.assign(static_cast<std::size_t>(target) * axis.taps, 0);
  for (std::int64_t t = 0; t < target; ++t) {
    const std::int64_t start = t * source, end = start + source;
    const std::int64_t first = start / target;
    int count = 0;
    for (std::int64_t s = first; s * target < end; ++s, ++count) {
      const std::int64_t from = std::max(start, s * target);
      const std::int64_t to = std::min(end, (s + 1) * target);
      axis.weights[static_cast<std::size_t>(t * axis.taps + count)] =
          static_cast<std::uint8_t>(covered_64ths(to, t, source) - covered_64ths(from, t, source));
    }
    axis.first[static_cast<std::size_t>(t)] = static_cast<std::int32_t>(first);
    axis.counts[static_cast<std::size_t>(t)] = static_cast<std::uint16_t>(count);
  }
  return axis;
}

bool vector_kernel_usable() {
#if defined(__x86_64__)
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

// Groups of 8 target columns whose two 8-pixel reads (from the group's first source column
// and the next) stay inside the row: all of them when enlarging, except near the right edge;
// none when shrinking. The weights go where the kernel's byte interleave puts each pixel's
// channels: pixels 0, 1, 4, 5 in the first half, 2, 3, 6, 7 in the second.
void vector_groups_plan(ScalerPlan& plan) {
  const ScalerAxis& columns = plan.columns;
  if (plan.target_width < plan.source_width) return;
  int x = 0;
  for (; x + lanes <= plan.target_width; x += lanes) {
    const std::int32_t first = columns.first[static_cast<std::size_t>(x)];
    if (first + lanes + 1 > plan.source_width) break;
    bool alone = true;
    for (int lane = 0; lane < lanes; ++lane) {
      plan.offsets.push_back(columns.first[static_cast<std::size_t>(x + lane)] - first);
      alone = alone && columns.weights[static_cast<std::size_t>(x + lane) * 2] == whole;
    }
    plan.vector_alone.push_back(alone);
    for (const int lane : {0, 1, 4, 5, 2, 3, 6, 7}) {
      const std::size_t at = static_cast<std::size_t>(x + lane) * 2;
      for (int channel = 0; channel < 4; ++channel) {
        plan.vector_weights.push_back(columns.weights[at]);
        plan.vector_weights.push_back(
            columns.counts[static_cast<std::size_t>(x + lane)] > 1 ? columns.weights[at + 1] : 0);
      }
    }
  }
  plan.vector_columns = x;
}

// The weighted sum of `count` pixels `step` apart, channel by channel, rounded.
std::uint32_t pixel_mix(const std::uint32_t* from, std::ptrdiff_t step, const std::uint8_t* weights,
                        int count) {
  std::uint32_t mixed = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    std::uint32_t sum = whole / 2;
    for (int k = 0; k < count; ++k) sum += ((from[k * step] >> shift) & 0xFF) * weights[k];
    mixed |= (sum / whole) << shift;
  }
  return mixed;
}

void across_portable(const ScalerPlan& plan, int from, const std::uint32_t* source,
                     std::uint32_t* target) {
  const ScalerAxis& columns = plan.columns;
  for (int x = from; x < plan.target_width; ++x) {
    const auto at = static_cast<std::size_t>(x);
    const int count = columns.counts[at];
    const std::uint8_t* weights = &columns.weights[at * static_cast<std::size_t>(columns.taps)];
    target[x] = count == 1 ? source[columns.first[at]]
                           : pixel_mix(source + columns.first[at], 1, weights, count);
  }
}

// Rows `a` and `b` mixed with weights 64 - w and w.
void rows_mix_portable(const std::uint32_t* a, const std::uint32_t* b, int w, int width,
                       std::uint32_t* target) {
  const std::uint8_t weights[2] = {static_cast<std::uint8_t>(whole - w),
                                   static_cast<std::uint8_t>(w)};
  for (int x = 0; x < width; ++x) {
    const std::uint32_t pair[2] = {a[x], b[x]};
    target[x] = pixel_mix(pair, 1, weights, 2);
  }
}

#if defined(__x86_64__)
// Pairs of bytes (from `a` and `b`) times their weight pairs, rounded back to bytes.
__attribute__((target("avx2"))) inline __m256i pairs_mix(__m256i a, __m256i b, __m256i weights_low,
                                                         __m256i weights_high) {
  const __m256i half = _mm256_set1_epi16(whole / 2);
  const __m256i low =
      _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(a, b), weights_low), half);
  const __m256i high =
      _mm256_add_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(a, b), weights_high), half);
  return _mm256_packus_epi16(_mm256_srli_epi16(low, 6), _mm256_srli_epi16(high, 6));
}

__attribute__((target("avx2"))) void across_vector(const ScalerPlan& plan,
                                                   const std::uint32_t* source,
                                                   std::uint32_t* target) {
  const std::int32_t* first = plan.columns.first.data();
  const std::int32_t* offsets = plan.offsets.data();
  const std::uint8_t* weights = plan.vector_weights.data();
  for (int x = 0; x < plan.vector_columns; x += lanes, weights += 64) {
    const std::uint32_t* from = source + first[x];
    const __m256i picks = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(offsets + x));
    const __m256i left = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)), picks);
    if (plan.vector_alone[static_cast<std::size_t>(x / lanes)]) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x), left);
      continue;
    }
    const __m256i right = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 1)), picks);
    const __m256i mixed =
        pairs_mix(left, right, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)),
                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 32)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x), mixed);
  }
  across_portable(plan, plan.vector_columns, source, target);
}

__attribute__((target("avx2"))) void rows_mix_vector(const std::uint32_t* a, const std::uint32_t* b,
                                                     int w, int width, std::uint32_t* target) {
  const __m256i weights = _mm256_set1_epi16(static_cast<short>(w << 8 | (whole - w)));
  int x = 0;
  for (; x + lanes <= width; x += lanes) {
    const __m256i mixed =
        pairs_mix(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + x)),
                  _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + x)), weights, weights);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + x), mixed);
  }
  rows_mix_portable(a + x, b + x, w, width - x, target + x);
}
#else
void across_vector(const ScalerPlan& plan, const std::uint32_t* source, std::uint32_t* target) {
  across_portable(plan, 0, source, target);
}
void rows_mix_vector(const std::uint32_t* a, const std::uint32_t* b, int w, int width,
                     std::uint32_t* target) {
  rows_mix_portable(a, b, w, width, target);
}
#endif

// Source row `row` scaled across: where it was made already, or made now into `into` (a
// target row that shows it alone) or else into its scratch slot.
const std::uint32_t* across_row(ScalerPlan& plan, const std::uint32_t* source, std::int32_t row,
                                std::uint32_t* into = nullptr) {
  const auto slot = static_cast<std::size_t>(row % plan.rows.taps);
  if (plan.across_rows[slot] == row) return plan.across_at[slot];
  if (!into) into = plan.across.data() + slot * static_cast<std::size_t>(plan.target_width);
  plan.across_rows[slot] = row;
  plan.across_at[slot] = into;
  const std::uint32_t* from = source + static_cast<std::ptrdiff_t>(row) * plan.source_width;
  if (plan.target_width == plan.source_width)
    std::memcpy(into, from, static_cast<std::size_t>(plan.target_width) * 4);
  else if (plan.vector_columns > 0)
    across_vector(plan, from, into);
  else
    across_portable(plan, 0, from, into);
  return into;
}

// Below 1x: a target row from the several source rows it covers (consecutive rows, so each
// has a scratch slot of its own).
void rows_mix_many(ScalerPlan& plan, const std::uint32_t* source, std::size_t y,
                   std::uint32_t* target) {
  const ScalerAxis& rows = plan.rows;
  const std::uint8_t* weights = &rows.weights[y * static_cast<std::size_t>(rows.taps)];
  std::vector<const std::uint32_t*> scaled(rows.counts[y]);
  for (std::size_t k = 0; k < scaled.size(); ++k)
    scaled[k] = across_row(plan, source, rows.first[y] + static_cast<std::int32_t>(k));
  for (int x = 0; x < plan.target_width; ++x) {
    std::uint32_t mixed = 0;
    for (int shift = 0; shift < 32; shift += 8) {
      std::uint32_t sum = whole / 2;
      for (std::size_t k = 0; k < scaled.size(); ++k)
        sum += ((scaled[k][x] >> shift) & 0xFF) * weights[k];
      mixed |= (sum / whole) << shift;
    }
    target[x] = mixed;
  }
}

bool row_alone(const ScalerAxis& rows, std::size_t y) {
  return rows.counts[y] == 1 || rows.weights[y * static_cast<std::size_t>(rows.taps)] == whole;
}

// Target row y at `target`, the next row `pitch` bytes on: a row showing one source row alone
// gets it scaled across in place (or copied, where an earlier row has it), so that most rows
// are written once; a row mixing two made the lower one in the next row's place when that
// row shows it alone.
void row_draw(ScalerPlan& plan, const std::uint32_t* source, std::size_t y, std::uint32_t* target,
              std::ptrdiff_t pitch) {
  const ScalerAxis& rows = plan.rows;
  const std::int32_t first = rows.first[y];
  if (row_alone(rows, y)) {
    const std::uint32_t* scaled = across_row(plan, source, first, target);
    if (scaled != target)
      std::memcpy(target, scaled, static_cast<std::size_t>(plan.target_width) * 4);
  } else if (rows.counts[y] == 2) {
    const std::size_t next = y + 1;
    auto* next_row =
        reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(target) + pitch);
    const bool next_alone =
        next < rows.first.size() && rows.first[next] == first + 1 && row_alone(rows, next);
    const std::uint32_t* upper = across_row(plan, source, first);
    const std::uint32_t* lower =
        across_row(plan, source, first + 1, next_alone ? next_row : nullptr);
    (plan.vector_rows ? rows_mix_vector : rows_mix_portable)(
        upper, lower, rows.weights[y * static_cast<std::size_t>(rows.taps) + 1], plan.target_width,
        target);
  } else {
    rows_mix_many(plan, source, y, target);
  }
}
}  // namespace

ScalerPlan scaler_plan(int source_width, int source_height, int target_width, int target_height,
                       ScalerKernel kernel) {
  ScalerPlan plan;
  if (source_width <= 0 || source_height <= 0 || target_width <= 0 || target_height <= 0)
    return plan;
  plan.source_width = source_width;
  plan.source_height = source_height;
  plan.target_width = target_width;
  plan.target_height = target_height;
  plan.columns = axis_plan(source_width, target_width);
  plan.rows = axis_plan(source_height, target_height);
  if (kernel == ScalerKernel::best && vector_kernel_usable()) {
    vector_groups_plan(plan);
    plan.vector_rows = true;
  }
  plan.across.resize(static_cast<std::size_t>(plan.rows.taps) * target_width);
  plan.across_rows.assign(static_cast<std::size_t>(plan.rows.taps), -1);
  plan.across_at.assign(static_cast<std::size_t>(plan.rows.taps), nullptr);
  return plan;
}

void scaler_draw(ScalerPlan& plan, const std::uint32_t* source, std::uint32_t* target,
                 std::ptrdiff_t target_pitch) {
  std::fill(plan.across_rows.begin(), plan.across_rows.end(), -1);  // a new picture
  auto* row = reinterpret_cast<unsigned char*>(target);
  for (int y = 0; y < plan.target_height; ++y, row += target_pitch)
    row_draw(plan, source, static_cast<std::size_t>(y), reinterpret_cast<std::uint32_t*>(row),
             target_pitch);
}
