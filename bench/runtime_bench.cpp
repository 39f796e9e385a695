// Runtime core speeds: lookups by number, index walks, decimal formatting and line reads.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/kernel.h"
#include "core/file.h"
#include "core/list.h"
#include "core/object_table.h"
#include "core/runtime_private.h"
#include "core/text.h"

namespace {

// Building this constant before main runs runtime_start and then files_init, so every benchmark
// below finds the runtime and the file layer already set up.
struct Started {
  Started() {
    runtime_start();
    files_init();
  }
};
const Started started;

void BM_TableGet(benchmark::State& state) {
  ObjectTable* table = table_create(32, 64, nullptr);
  // Each of the 64 slots is set to 1 before timing, so every timed table_get reads a slot that was
  // written.
  for (int n = 0; n < 64; ++n) *static_cast<std::intptr_t*>(table_slot(table, n)) = 1;
  std::intptr_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(table_get(table, n));
    // The mask wraps the number through 0 to 63 in turn: 63 + 1 = 64, and 64 & 63 = 0.
    n = (n + 1) & 63;
  }
}
BENCHMARK(BM_TableGet);

void BM_ListSelectInOrder(benchmark::State& state) {
  void* current = nullptr;
  ElementList* list = list_new(32, &current, nullptr);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) list_add(list);
  int i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(list_select(list, i));
    if (++i == count) i = 0;
  }
  list_free(list);
}
BENCHMARK(BM_ListSelectInOrder)->Arg(1000);

void BM_TextFromInt(benchmark::State& state) {
  const int at = text_buffer().position;
  std::int64_t value = 1234567;
  for (auto _ : state) {
    text_from_int(value++, at);
    // Putting the position back after each call keeps the text buffer from growing over millions
    // of iterations, while value++ gives each call a new number to format.
    text_buffer().position = at;
  }
}
BENCHMARK(BM_TextFromInt);

// 64 KiB of 15-byte lines, read line by line.
void BM_FileReadLines(benchmark::State& state) {
  // The process id in the name keeps two runs at once from writing to the same temporary file.
  const std::string name =
      (std::filesystem::temp_directory_path() / ("zuvo_bench_lines_" + std::to_string(::getpid())))
          .string();
  {
    std::ofstream out(name, std::ios::binary);
    for (int i = 0; i < 4096; ++i) out << "line of text\r\n";
  }
  std::int64_t bytes = 0;
  for (auto _ : state) {
    // Channel 1 is opened again on every pass so each pass reads all 4096 lines from the top, and
    // the buffer position is restored before closing.
    file_open(1, name.c_str());
    const int at = text_buffer().position;
    for (int i = 0; i < 4096; ++i) file_read_line(1, at);
    text_buffer().position = at;
    file_close(1);
    // Each line is "line of text" plus CR LF, 14 bytes, so a pass counts 4096 x 14 = 57344 bytes.
    bytes += 4096 * 14;
  }
  state.SetBytesProcessed(bytes);
  std::filesystem::remove(name);
}
BENCHMARK(BM_FileReadLines);

}  // namespace

BENCHMARK_MAIN();
