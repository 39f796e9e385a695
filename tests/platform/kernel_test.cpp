// Kernel services: heaps, files with their access rights and dispositions, the library
// registry, time from the backend, the timer period and process exit.
#include <gtest/gtest.h>
#ifndef _WIN32
#include <sys/wait.h>
#endif
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>

#include "platform/backend.h"
#include "platform/fault.h"
#include "platform/headless/headless_backend.h"
#include "platform/kernel_data.h"
#include "platform/kernel_files.h"
#include "platform/kernel/kernel_private.h"
#include "platform/kernel/system_file_private.h"

namespace {

class KernelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fault_reset();
    dir_ = std::filesystem::temp_directory_path() /
           ("zuvo_kernel_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
            std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }
  void write_file(const std::string& name, const std::string& bytes) const {
    std::ofstream(path(name), std::ios::binary) << bytes;
  }
  std::string read_file(const std::string& name) const {
    std::ifstream in(path(name), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The names in the directory as UTF-8 (a leftover temporary file shows here).
  std::set<std::string> names() const {
    std::set<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
      const std::u8string name = entry.path().filename().u8string();
      found.emplace(name.begin(), name.end());
    }
    return found;
  }
  // Replaces `name` whole with `bytes`, as a record is saved.
  bool replace(const std::string& name, const std::string& bytes) const {
    HANDLE file =
        CreateFileA(path(name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    const bool written =
        file != INVALID_HANDLE_VALUE &&
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &put, nullptr);
    return CloseHandle(file) && written;
  }

 private:
  std::filesystem::path dir_;
};

// ---- Heaps ----

// Without HeapDestroy freeing them, the leak checker reports these blocks.
TEST_F(KernelTest, HeapDestroyFreesEveryBlockStillHeld) {
  HANDLE heap = HeapCreate(0, 4096, 0);
  ASSERT_NE(heap, nullptr);
  void* kept[64];
  for (int i = 0; i < 64; ++i) kept[i] = HeapAlloc(heap, i % 2 ? HEAP_ZERO_MEMORY : 0, 16 + i * 40);
  for (int i = 0; i < 64; i += 3) ASSERT_TRUE(HeapFree(heap, 0, kept[i]));
  for (int i = 1; i < 64; i += 3) kept[i] = HeapReAlloc(heap, 0, kept[i], 5000);
  EXPECT_EQ(heap_block_count(heap), 64u - 22u);
  EXPECT_TRUE(HeapDestroy(heap));
}

TEST_F(KernelTest, HeapZeroesOnAllocAndOnGrowth) {
  HANDLE heap = HeapCreate(HEAP_NO_SERIALIZE, 0, 0);
  auto* block = static_cast<unsigned char*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 100));
  ASSERT_NE(block, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(block[i], 0);
  std::memset(block, 0xAB, 100);
  block = static_cast<unsigned char*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, block, 300));
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(HeapSize(heap, 0, block), 300u);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(block[i], 0xAB) << i;
  for (int i = 100; i < 300; ++i) ASSERT_EQ(block[i], 0) << i;
  HeapDestroy(heap);
}

TEST_F(KernelTest, HeapRefusesWhatItDoesNotOwnAndKeepsBlocksOnFailure) {
  HANDLE heap = HeapCreate(0, 0, 256);  // fixed size
  HANDLE other = HeapCreate(0, 0, 0);
  void* block = HeapAlloc(heap, 0, 200);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(HeapAlloc(heap, 0, 100), nullptr);  // beyond the maximum
  EXPECT_EQ(HeapReAlloc(heap, 0, block, 300), nullptr);
  EXPECT_EQ(HeapSize(heap, 0, block), 200u);  // the old block is intact
  EXPECT_FALSE(HeapFree(other, 0, block));
  EXPECT_EQ(HeapAlloc(nullptr, 0, 8), nullptr);
  fault_fail_next(FaultKey::kernel_heap_realloc, 1);
  EXPECT_EQ(HeapReAlloc(heap, 0, block, 100), nullptr);
  EXPECT_EQ(HeapSize(heap, 0, block), 200u);
  EXPECT_TRUE(HeapFree(heap, 0, block));
  HeapDestroy(heap);
  HeapDestroy(other);
}

TEST_F(KernelTest, HeapCreateAndAllocFailOnDemand) {
  fault_fail_next(FaultKey::kernel_heap_create, 1);
  EXPECT_EQ(HeapCreate(0, 4096, 0), nullptr);
  HANDLE heap = HeapCreate(0, 4096, 0);
  ASSERT_NE(heap, nullptr);
  fault_fail_next(FaultKey::kernel_heap_alloc, 2, 1);
  EXPECT_NE(HeapAlloc(heap, 0, 8), nullptr);
  EXPECT_EQ(HeapAlloc(heap, 0, 8), nullptr);
  EXPECT_EQ(HeapAlloc(heap, 0, 8), nullptr);
  EXPECT_NE(HeapAlloc(heap, 0, 8), nullptr);
  HeapDestroy(heap);
}

// ---- Files ----

struct OpenCase {
  const char* what;
  DWORD access;
  DWORD disposition;
  bool exists;  // "hello" is there before the call
  bool opens;
  DWORD size;  // after opening
  bool can_read;
  bool can_write;
};

constexpr DWORD rw = GENERIC_READ | GENERIC_WRITE;
const OpenCase open_cases[] = {
    {"create always empties", rw, CREATE_ALWAYS, true, true, 0, true, true},
    {"create always makes", rw, CREATE_ALWAYS, false, true, 0, true, true},
    {"create new refuses existing", rw, CREATE_NEW, true, false, 0, false, false},
    {"create new makes", rw, CREATE_NEW, false, true, 0, true, true},
    {"open existing keeps", rw, OPEN_EXISTING, true, true, 5, true, true},
    {"open existing needs file", rw, OPEN_EXISTING, false, false, 0, false, false},
    {"open always keeps", rw, OPEN_ALWAYS, true, true, 5, true, true},
    {"open always makes", rw, OPEN_ALWAYS, false, true, 0, true, true},
    {"truncate empties", GENERIC_WRITE, TRUNCATE_EXISTING, true, true, 0, false, true},
    {"truncate needs file", GENERIC_WRITE, TRUNCATE_EXISTING, false, false, 0, false, false},
    {"truncate needs write", GENERIC_READ, TRUNCATE_EXISTING, true, false, 0, false, false},
    {"read only", GENERIC_READ, OPEN_EXISTING, true, true, 5, true, false},
    {"write only", GENERIC_WRITE, OPEN_EXISTING, true, true, 5, false, true},
    {"read only create always", GENERIC_READ, CREATE_ALWAYS, true, true, 0, true, false},
};

TEST_F(KernelTest, CreateFileHonoursDispositionAndAccess) {
  for (const OpenCase& c : open_cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(path("f"));
    if (c.exists) write_file("f", "hello");
    HANDLE file = CreateFileA(path("f").c_str(), c.access, FILE_SHARE_READ, nullptr, c.disposition,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_EQ(file != INVALID_HANDLE_VALUE, c.opens);
    if (!c.opens) continue;
    EXPECT_EQ(GetFileSize(file, nullptr), c.size);
    char byte = 'x';
    DWORD moved = 99;
    SetFilePointer(file, 0, nullptr, FILE_END);
    EXPECT_EQ(WriteFile(file, &byte, 1, &moved, nullptr), c.can_write ? TRUE : FALSE);
    EXPECT_EQ(moved, c.can_write ? 1u : 0u);
    SetFilePointer(file, 0, nullptr, FILE_BEGIN);
    const bool has_byte = c.size > 0 || c.can_write;
    EXPECT_EQ(ReadFile(file, &byte, 1, &moved, nullptr), c.can_read ? TRUE : FALSE);
    EXPECT_EQ(moved, c.can_read && has_byte ? 1u : 0u);
    EXPECT_TRUE(CloseHandle(file));
  }
}

TEST_F(KernelTest, FileRefusesDirectoriesStaleHandlesAndInjectedFaults) {
  EXPECT_EQ(CreateFileA(path("").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr),
            INVALID_HANDLE_VALUE);
  fault_fail_next(FaultKey::kernel_create_file, 1);
  EXPECT_EQ(CreateFileA(path("f").c_str(), rw, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
            INVALID_HANDLE_VALUE);
  HANDLE file = CreateFileA(path("f").c_str(), rw, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(CloseHandle(file));
  char byte = 0;
  DWORD got = 7;
  EXPECT_FALSE(ReadFile(file, &byte, 1, &got, nullptr));
  EXPECT_EQ(got, 0u);
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
}

// Replacing a record: whoever reads the name meanwhile (through a handle opened before or
// by name) sees the old bytes until the close, then the new ones, flushed to the disk before
// the rename and the rename after it; a failed write leaves the old bytes and flushes
// nothing; no temporary file stays. (A handle still open on the old file at the close stops
// the rename on Windows, so the reader closes first.)
TEST_F(KernelTest, ReplacementShowsOldBytesUntilCloseAndLeavesNoTemporary) {
  write_file("f", "old!");
  HANDLE reader = CreateFileA(path("f").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(reader, INVALID_HANDLE_VALUE);
  HANDLE file =
      CreateFileA(path("f").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  DWORD moved = 0;
  EXPECT_TRUE(WriteFile(file, "new bytes", 9, &moved, nullptr));
  EXPECT_EQ(read_file("f"), "old!");
  char old[8] = {};
  EXPECT_TRUE(ReadFile(reader, old, 7, &moved, nullptr));
  EXPECT_STREQ(old, "old!");
  EXPECT_TRUE(CloseHandle(reader));
  const SystemFileSyncs before = system_file_syncs();
  EXPECT_TRUE(CloseHandle(file));
  EXPECT_EQ(read_file("f"), "new bytes");
  const SystemFileSyncs after = system_file_syncs();
  EXPECT_EQ(after.files, before.files + 1);
  EXPECT_EQ(after.directories, before.directories + 1);

  file = CreateFileA(path("f").c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr);
  fault_fail_next(FaultKey::kernel_write_file, 1);
  EXPECT_FALSE(WriteFile(file, "lost", 4, &moved, nullptr));
  EXPECT_FALSE(CloseHandle(file));
  EXPECT_EQ(read_file("f"), "new bytes");
  EXPECT_EQ(system_file_syncs().files, after.files);
  EXPECT_EQ(system_file_syncs().directories, after.directories);
  EXPECT_EQ(names(), std::set<std::string>{"f"});
}

// Names are UTF-8, whatever letters they hold (on Windows through the wide calls).
TEST_F(KernelTest, FileNamesWithAnyLettersWork) {
  const std::string name =
      "r\xc3\xa9"
      "cord-\xe6\x97\xa5";  // "record" with e acute, then a Japanese letter
  // Joined as bytes: a narrow std::filesystem path is in the system's code page on Windows.
  const std::string full = path("") + name;
  for (DWORD disposition : {CREATE_NEW, CREATE_ALWAYS}) {
    HANDLE file = CreateFileA(full.c_str(), GENERIC_WRITE, 0, nullptr, disposition, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD moved = 0;
    EXPECT_TRUE(WriteFile(file, "7 bytes", 7, &moved, nullptr));
    EXPECT_TRUE(CloseHandle(file));
  }
  EXPECT_EQ(names(), std::set<std::string>{name});
  HANDLE file = CreateFileA(full.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetFileSize(file, nullptr), 7u);
  EXPECT_TRUE(CloseHandle(file));
}

// A program whose data lies elsewhere plays in the player's folder: pictures and sounds
// opened to be read come from the data folder, every other file and every write stay in the
// working directory.
TEST_F(KernelTest, PicturesAndSoundsAreReadFromTheDataFolderWhenOneIsSet) {
  for (const char* folder : {"data", "play", "play/sub"})
    std::filesystem::create_directories(path(folder));
  for (const char* name : {"floor1.bmp", "bounce.wav", "score", "zuvo-001.png", "sub/x.bmp"}) {
    write_file(std::string("data/") + name, "data");
    write_file(std::string("play/") + name, "play");
  }
  const std::filesystem::path started = std::filesystem::current_path();
  std::filesystem::current_path(path("play"));
  const auto opened = [](const char* name, DWORD access, DWORD disposition) {
    HANDLE file = CreateFileA(name, access, 0, nullptr, disposition, 0, nullptr);
    char bytes[5] = {};
    DWORD got = 0;
    ReadFile(file, bytes, 4, &got, nullptr);
    CloseHandle(file);
    return std::string(bytes);
  };
  struct Case {
    const char* name;
    DWORD access, disposition;
    const char* found;  // with a data folder set
  };
  const Case cases[] = {
      {"floor1.bmp", GENERIC_READ, OPEN_EXISTING, "data"},
      {"bounce.wav", GENERIC_READ, OPEN_EXISTING, "data"},
      {"score", GENERIC_READ, OPEN_EXISTING, "play"},
      {"zuvo-001.png", GENERIC_READ, OPEN_EXISTING, "play"},
      {"sub/x.bmp", GENERIC_READ, OPEN_EXISTING, "play"},
      {"floor1.bmp", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING, "play"},
  };
  for (const std::string& folder : {std::string(), path("data")}) {
    kernel_data_folder_set(folder.c_str());
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (folder.empty() ? " without" : " with") +
                   " a data folder");
      EXPECT_EQ(opened(c.name, c.access, c.disposition), folder.empty() ? "play" : c.found);
    }
  }
  kernel_data_folder_set("");
  std::filesystem::current_path(started);
}

// A program without a folder of its own plays on: what it reads still opens, nothing it
// would write does, and the files already there keep their bytes.
TEST_F(KernelTest, RefusedWritesLeaveEveryFileAsItWasAndReadsOpen) {
  write_file("score", "kept");
  kernel_file_writes_refuse(true);
  EXPECT_TRUE(kernel_file_writes_refused());
  EXPECT_FALSE(replace("score", "lost"));
  EXPECT_FALSE(replace("settings", "lost"));
  for (DWORD disposition : {OPEN_EXISTING, OPEN_ALWAYS, CREATE_NEW, TRUNCATE_EXISTING}) {
    SCOPED_TRACE(disposition);
    EXPECT_EQ(CreateFileA(path("score").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                          disposition, 0, nullptr),
              INVALID_HANDLE_VALUE);
  }
  HANDLE read =
      CreateFileA(path("score").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(read, INVALID_HANDLE_VALUE);
  CloseHandle(read);
  kernel_file_writes_refuse(false);
  EXPECT_FALSE(kernel_file_writes_refused());
  EXPECT_EQ(read_file("score"), "kept");
  EXPECT_EQ(names(), std::set<std::string>{"score"});
}

TEST_F(KernelTest, FilePointerMovesFromEachOriginAndReadsStopAtTheEnd) {
  write_file("f", "0123456789");
  HANDLE file = CreateFileA(path("f").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_EQ(SetFilePointer(file, 4, nullptr, FILE_BEGIN), 4u);
  EXPECT_EQ(SetFilePointer(file, -1, nullptr, FILE_CURRENT), 3u);
  EXPECT_EQ(SetFilePointer(file, -2, nullptr, FILE_END), 8u);
  char bytes[8] = {};
  DWORD got = 0;
  EXPECT_TRUE(ReadFile(file, bytes, 8, &got, nullptr));
  EXPECT_EQ(got, 2u);
  EXPECT_STREQ(bytes, "89");
  EXPECT_EQ(SetFilePointer(file, -20, nullptr, FILE_CURRENT), INVALID_SET_FILE_POINTER);
  LONG high = 0;
  EXPECT_EQ(SetFilePointer(file, 1, &high, FILE_BEGIN), 1u);
  EXPECT_EQ(high, 0);
  DWORD size_high = 9;
  EXPECT_EQ(GetFileSize(file, &size_high), 10u);
  EXPECT_EQ(size_high, 0u);
  CloseHandle(file);
}

// Linux only: links and fork are POSIX's; the Windows file layer neither follows links nor
// sweeps killed saves' temporaries.
#ifndef _WIN32
TEST_F(KernelTest, ReplacingADanglingLinkWritesThroughItAsAPlainWriteWould) {
  std::filesystem::create_symlink("kept/score", path("score"));
  std::filesystem::create_directory(path("kept"));
  EXPECT_EQ(
      CreateFileA(path("score").c_str(), GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, 0, nullptr),
      INVALID_HANDLE_VALUE);
  ASSERT_TRUE(replace("score", "1234Abc"));
  EXPECT_TRUE(std::filesystem::is_symlink(path("score")));
  EXPECT_EQ(read_file("kept/score"), "1234Abc");
  EXPECT_EQ(names(), (std::set<std::string>{"kept", "score"}));
}

// A save killed between opening its replacement and the rename leaves its temporary behind;
// the next save of that name drops it. A temporary a save is still writing is no leftover,
// whoever writes it: another process (whatever its number: in another PID namespace it may
// be this one's) or this one. Names that are no temporary of it stay.
TEST_F(KernelTest, ASaveSweepsOnlyTheTemporariesNoSaveIsWriting) {
  int ready[2];
  int finish[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(finish), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    HANDLE file =
        CreateFileA(path("score").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD put = 0;
    const bool written = WriteFile(file, "writer!", 7, &put, nullptr);
    char byte = 1;
    if (write(ready[1], &byte, 1) != 1 || read(finish[0], &byte, 1) != 1) _exit(3);
    _exit(CloseHandle(file) && written ? 0 : 1);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  const std::set<std::string> writers = names();  // the writer's temporary
  ASSERT_EQ(writers.size(), 1u);
  const std::string left_over = "score.new-0123456789abcdef";
  const std::string floor_left_over = "floor.new-0123456789abcdef";
  const std::set<std::string> look_alikes = {"score.new-0123456789abcde",
                                             "score.new-0123456789ABCDEF", "score.new-4242-0"};
  for (const std::string& name : look_alikes) write_file(name, "old");
  write_file(left_over, "old");
  write_file(floor_left_over, "old");
  HANDLE own =
      CreateFileA(path("floor").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(own, INVALID_HANDLE_VALUE);
  std::set<std::string> expected = names();
  EXPECT_FALSE(expected.contains(floor_left_over));
  EXPECT_TRUE(expected.contains(left_over));
  ASSERT_TRUE(replace("floor", "12Abc"));  // sweeps the floor's: its own is being written
  expected.insert("floor");
  EXPECT_EQ(names(), expected);
  ASSERT_TRUE(replace("score", "1234Abc"));
  expected.erase(left_over);
  expected.insert("score");
  EXPECT_EQ(names(), expected);
  EXPECT_TRUE(CloseHandle(own));

  ASSERT_EQ(write(finish[1], &byte, 1), 1);
  int status = -1;
  ASSERT_EQ(waitpid(writer, &status, 0), writer);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(read_file("score"), "writer!");
  std::set<std::string> at_end = look_alikes;
  at_end.insert({"score", "floor"});
  EXPECT_EQ(names(), at_end);
  for (int fd : {ready[0], ready[1], finish[0], finish[1]}) close(fd);
}
#endif

// Two threads closing one handle at once: one gives it up, the other finds it gone.
TEST_F(KernelTest, OneHandleClosedTwiceAtOnceIsGivenUpOnce) {
  for (int round = 0; round < 300; ++round) {
    HANDLE file = CreateFileA(path("f").c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::atomic<int> ready{0};
    std::atomic<int> closed{0};
    auto close = [&] {
      ready.fetch_add(1);
      while (ready.load() < 2) {}
      if (CloseHandle(file)) closed.fetch_add(1);
    };
    std::thread first(close);
    std::thread second(close);
    first.join();
    second.join();
    ASSERT_EQ(closed.load(), 1) << "round " << round;
  }
}

// ---- Modules and libraries ----

TEST_F(KernelTest, LibrariesLoadByNameWithoutCaseAndCountTheirLoads) {
  EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
  EXPECT_EQ(GetModuleHandleA(nullptr), GetModuleHandleA(nullptr));
  EXPECT_EQ(LoadLibraryA("NOSUCH.DLL"), nullptr);

  HMODULE first = LoadLibraryA("kernel32.dll");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(LoadLibraryA("Kernel32"), first);
  EXPECT_EQ(library_load_count("KERNEL32.DLL"), 2);
  EXPECT_EQ(GetModuleHandleA("KERNEL32.DLL"), first);
  EXPECT_EQ(GetProcAddress(first, "NoSuchEntry"), nullptr);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetModuleHandleA("KERNEL32.DLL"), nullptr);

  library_set_missing("KERNEL32.DLL", true);
  EXPECT_EQ(LoadLibraryA("KERNEL32.DLL"), nullptr);
  library_set_missing("KERNEL32.DLL", false);
  fault_fail_next(FaultKey::kernel_load_library, 1);
  EXPECT_EQ(LoadLibraryA("KERNEL32.DLL"), nullptr);
  EXPECT_EQ(library_load_count("KERNEL32.DLL"), 0);
}

// ---- Time, identity, timer period, exit ----

TEST_F(KernelTest, TimeAndThreadComeFromTheBackendWhenOneIsSet) {
  const DWORD before = GetTickCount();
  EXPECT_GE(GetTickCount(), before);
  // Without a backend, the system's own number: the same on one thread, another on the next.
  const DWORD main_thread = GetCurrentThreadId();
  EXPECT_EQ(GetCurrentThreadId(), main_thread);
  DWORD other_thread = main_thread;
  std::thread([&other_thread] { other_thread = GetCurrentThreadId(); }).join();
  EXPECT_NE(other_thread, main_thread);
  HeadlessBackend clock;
  clock.clock_set(123456);
  clock.thread_id_set(42);
  backend_set(&clock);
  EXPECT_EQ(GetTickCount(), 123456u);
  EXPECT_EQ(GetCurrentThreadId(), 42u);
  backend_set(nullptr);
}

TEST_F(KernelTest, TimerPeriodsAreCounted) {
  EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeBeginPeriod(0), TIMERR_NOCANDO);
  EXPECT_EQ(timer_period_count(), 1);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
  EXPECT_EQ(timeEndPeriod(1), TIMERR_NOCANDO);
  EXPECT_EQ(timer_period_count(), 0);
}

TEST_F(KernelTest, ExitProcessEndsWithItsCode) {
  EXPECT_EXIT(ExitProcess(3), ::testing::ExitedWithCode(3), "");
}

}  // namespace
