// Median-cut colour reduction for the palette pictures.
#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "tools/datagen/palette.h"

namespace datagen {

namespace {

struct Entry {
  Rgb colour;
  long count;
};

using Bucket = std::vector<Entry>;

int channel(Rgb c, int ch) { return ch == 0 ? c.r : ch == 1 ? c.g : c.b; }

// The channel with the widest spread, and that spread weighted by the bucket's population.
std::pair<int, long> widest(const Bucket& b) {
  // The score is spread × pixel count; for example a spread of 40 over 100 pixels scores 4000. A
  // bucket with fewer than two colours scores -1, so it is never split.
  int best = 0, spread = -1;
  long population = 0;
  for (const Entry& e : b) population += e.count;
  for (int ch = 0; ch < 3; ++ch) {
    auto [lo, hi] = std::minmax_element(b.begin(), b.end(), [ch](const Entry& x, const Entry& y) {
      return channel(x.colour, ch) < channel(y.colour, ch);
    });
    int s = channel(hi->colour, ch) - channel(lo->colour, ch);
    if (s > spread) spread = s, best = ch;
  }
  return {best, b.size() < 2 ? -1 : spread * population};
}

Rgb average(const Bucket& b) {
  double sum[3] = {}, total = 0;
  for (const Entry& e : b) {
    for (int ch = 0; ch < 3; ++ch) sum[ch] += channel(e.colour, ch) * static_cast<double>(e.count);
    total += e.count;
  }
  // A count-weighted mean per channel, rounded to the nearest value.
  auto mean = [&](int ch) { return static_cast<std::uint8_t>(sum[ch] / total + 0.5); };
  return {mean(0), mean(1), mean(2)};
}

// Keeps splitting the highest-scoring bucket until there are `colours` buckets, or until no bucket
// has a positive score.
std::vector<Rgb> median_cut(Bucket all, int colours) {
  std::vector<Bucket> buckets{std::move(all)};
  while (static_cast<int>(buckets.size()) < colours) {
    auto score = [](const Bucket& b) { return widest(b).second; };
    auto it =
        std::max_element(buckets.begin(), buckets.end(),
                         [&](const Bucket& x, const Bucket& y) { return score(x) < score(y); });
    if (score(*it) <= 0) break;
    int ch = widest(*it).first;
    // A stable sort keeps the split, and so the palette, the same on every run.
    std::stable_sort(it->begin(), it->end(), [ch](const Entry& x, const Entry& y) {
      return channel(x.colour, ch) < channel(y.colour, ch);
    });
    long half = 0, total = 0;
    for (const Entry& e : *it) total += e.count;
    std::size_t cut = 0;
    // Walks forward until the running count reaches half the population, while leaving at least
    // one entry above the cut. For example, counts 5, 1, 1, 1 stop at cut 0, splitting into {5}
    // and {1, 1, 1}.
    while (cut + 2 < it->size() && (half += (*it)[cut].count) < total / 2)
      ++cut;  // both halves keep a colour
    Bucket upper(it->begin() + static_cast<long>(cut) + 1, it->end());
    it->resize(cut + 1);
    buckets.push_back(std::move(upper));
  }
  std::vector<Rgb> palette;
  for (const Bucket& b : buckets) palette.push_back(average(b));
  return palette;
}

}  // namespace

Image reduced_colours(const Image& image, int colours) {
  // Colours are keyed by their packed 24-bit value. A sorted map gives the buckets the same order
  // on every run.
  std::map<int, long> counts;
  bool keyed = false;
  for (Rgb c : image.pixels) {
    if (c == kMagenta)
      keyed = true;
    else
      ++counts[c.r << 16 | c.g << 8 | c.b];
  }
  Bucket all;
  for (auto [key, n] : counts)
    all.push_back({{static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
                    static_cast<std::uint8_t>(key)},
                   n});
  // When magenta is present, one slot is held back for it.
  std::vector<Rgb> palette = median_cut(std::move(all), colours - (keyed ? 1 : 0));
  std::map<int, Rgb> nearest;
  for (auto [key, n] : counts) {
    Rgb c{static_cast<std::uint8_t>(key >> 16), static_cast<std::uint8_t>(key >> 8),
          static_cast<std::uint8_t>(key)};
    auto distance = [c](Rgb p) {
      int dr = c.r - p.r, dg = c.g - p.g, db = c.b - p.b;
      // A weighted squared distance in which green counts most and blue least.
      return 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    };
    nearest[key] = *std::min_element(palette.begin(), palette.end(),
                                     [&](Rgb a, Rgb b) { return distance(a) < distance(b); });
  }
  Image out = image;
  for (Rgb& c : out.pixels)
    if (!(c == kMagenta)) c = nearest[c.r << 16 | c.g << 8 | c.b];
  return out;
}

}  // namespace datagen
