// Kernel services other than files: heaps that track their blocks, the module and library
// registry, time and thread identity, the timer period and process exit.
#include "platform/kernel/kernel_private.h"

#include <chrono>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/fault.h"
#include "platform/kernel/libraries_private.h"
#include "platform/kernel/system_thread_private.h"

// ---- Heaps ----

namespace {
// Every block carries this header so that a heap can hand back its size and free it on
// destruction; aligned so payloads keep the alignment of new.
struct alignas(alignof(std::max_align_t)) BlockHeader {
  // header_of compares this with the heap asked, which is how a block of another heap is told
  // apart.
  struct Heap* owner;
  BlockHeader* prev;
  BlockHeader* next;
  std::size_t size;
};

struct Heap {
  DWORD options;
  std::size_t maximum;  // 0: growable
  // Sum of payload sizes only; headers do not count against the maximum.
  std::size_t in_use;
  BlockHeader* blocks;
  std::mutex lock;  // taken unless the heap is created with HEAP_NO_SERIALIZE
};

class HeapGuard {
 public:
  // HEAP_NO_SERIALIZE on either the heap or this one call skips the lock.
  HeapGuard(Heap* heap, DWORD flags)
      : lock_(((heap->options | flags) & HEAP_NO_SERIALIZE) ? nullptr : &heap->lock) {
    if (lock_) lock_->lock();
  }
  ~HeapGuard() {
    if (lock_) lock_->unlock();
  }
  HeapGuard(const HeapGuard&) = delete;
  HeapGuard& operator=(const HeapGuard&) = delete;

 private:
  std::mutex* lock_;
};

void* payload_of(BlockHeader* header) { return header + 1; }

// The header of a block of `heap`, or null for a block that is not this heap's.
BlockHeader* header_of(Heap* heap, const void* block) {
  if (!heap || !block) return nullptr;
  // The header sits just before the payload, so stepping back one header finds it; only the owner
  // field decides whether it is this heap's.
  auto* header = static_cast<BlockHeader*>(const_cast<void*>(block)) - 1;
  return header->owner == heap ? header : nullptr;
}

// Pushes at the head and adds the size to in_use; unlink_block undoes both. Callers hold the
// heap's guard.
void link_block(Heap* heap, BlockHeader* header) {
  header->owner = heap;
  header->prev = nullptr;
  header->next = heap->blocks;
  if (heap->blocks) heap->blocks->prev = header;
  heap->blocks = header;
  heap->in_use += header->size;
}

void unlink_block(Heap* heap, BlockHeader* header) {
  if (header->prev)
    header->prev->next = header->next;
  else
    heap->blocks = header->next;
  if (header->next) header->next->prev = header->prev;
  heap->in_use -= header->size;
}

// With maximum 100 and 60 in use, a 50-byte request asks for 110 and is refused.
bool heap_has_room(const Heap* heap, std::size_t in_use_after) {
  return heap->maximum == 0 || in_use_after <= heap->maximum;
}
}  // namespace

// The initial size is not used: a heap starts with no blocks.
HANDLE HeapCreate(DWORD options, std::size_t /*initial_size*/, std::size_t maximum_size) {
  if (fault_should_fail(FaultKey::kernel_heap_create)) return nullptr;
  auto* heap = new Heap{};
  heap->options = options;
  heap->maximum = maximum_size;
  return heap;
}

void* HeapAlloc(HANDLE handle, DWORD flags, std::size_t bytes) {
  auto* heap = static_cast<Heap*>(handle);
  if (!heap || fault_should_fail(FaultKey::kernel_heap_alloc)) return nullptr;
  HeapGuard guard(heap, flags);
  // The header plus the payload must fit in a size_t, or malloc would get a wrapped size.
  if (bytes > SIZE_MAX - sizeof(BlockHeader) || !heap_has_room(heap, heap->in_use + bytes)) {
    return nullptr;
  }
  // calloc zeroes the header too; its fields are all set right after by the size assignment and
  // link_block.
  void* memory = (flags & HEAP_ZERO_MEMORY) ? std::calloc(1, sizeof(BlockHeader) + bytes)
                                            : std::malloc(sizeof(BlockHeader) + bytes);
  if (!memory) return nullptr;
  auto* header = static_cast<BlockHeader*>(memory);
  header->size = bytes;
  link_block(heap, header);
  return payload_of(header);
}

void* HeapReAlloc(HANDLE handle, DWORD flags, void* block, std::size_t bytes) {
  auto* heap = static_cast<Heap*>(handle);
  if (!heap || fault_should_fail(FaultKey::kernel_heap_realloc)) return nullptr;
  HeapGuard guard(heap, flags);
  BlockHeader* header = header_of(heap, block);
  if (!header || bytes > SIZE_MAX - sizeof(BlockHeader) ||
      !heap_has_room(heap, heap->in_use - header->size + bytes)) {
    return nullptr;
  }
  const std::size_t old_size = header->size;
  // Unlinked first because realloc may move the block, and neighbours would then point at the
  // freed header; both outcomes relink at the head.
  unlink_block(heap, header);
  auto* moved = static_cast<BlockHeader*>(std::realloc(header, sizeof(BlockHeader) + bytes));
  if (!moved) {
    link_block(heap, header);  // the old block stays as it was
    return nullptr;
  }
  moved->size = bytes;
  link_block(heap, moved);
  // Only growth is zeroed: 20 bytes grown to 50 zeroes payload bytes 20 to 49.
  if ((flags & HEAP_ZERO_MEMORY) && bytes > old_size) {
    std::memset(static_cast<char*>(payload_of(moved)) + old_size, 0, bytes - old_size);
  }
  return payload_of(moved);
}

BOOL HeapFree(HANDLE handle, DWORD flags, void* block) {
  auto* heap = static_cast<Heap*>(handle);
  if (!heap) return FALSE;
  // Freeing null succeeds without taking the lock.
  if (!block) return TRUE;
  HeapGuard guard(heap, flags);
  BlockHeader* header = header_of(heap, block);
  if (!header) return FALSE;
  unlink_block(heap, header);
  std::free(header);
  return TRUE;
}

std::size_t HeapSize(HANDLE handle, DWORD flags, const void* block) {
  auto* heap = static_cast<Heap*>(handle);
  // size_t(-1) for a missing heap or a block that is not this heap's.
  if (!heap) return static_cast<std::size_t>(-1);
  HeapGuard guard(heap, flags);
  BlockHeader* header = header_of(heap, block);
  return header ? header->size : static_cast<std::size_t>(-1);
}

std::size_t heap_block_count(HANDLE handle) {
  auto* heap = static_cast<Heap*>(handle);
  if (!heap) return 0;
  // Flags 0: the lock is taken unless the heap itself was made with HEAP_NO_SERIALIZE.
  HeapGuard guard(heap, 0);
  std::size_t count = 0;
  for (BlockHeader* header = heap->blocks; header; header = header->next) ++count;
  return count;
}

BOOL HeapDestroy(HANDLE handle) {
  auto* heap = static_cast<Heap*>(handle);
  if (!heap) return FALSE;
  // No guard is taken here; each remaining block is freed, then the heap, and the handle must not
  // be used again.
  for (BlockHeader* header = heap->blocks; header;) {
    BlockHeader* next = header->next;
    std::free(header);
    header = next;
  }
  delete heap;
  return TRUE;
}

// ---- Modules and libraries ----

struct Module {
  const BuiltinLibrary* library;  // null for the process's own module
  // LoadLibraryA calls not yet matched by FreeLibrary; GetModuleHandleA finds a library only while
  // this is above zero.
  int loads;
  bool missing;
};

namespace {
// No library, so GetProcAddress and FreeLibrary both refuse the process module.
Module process_module{nullptr, 1, false};

std::vector<Module>& library_modules() {
  // Built once from the table on first use and never resized, so the Module pointers handed out as
  // HMODULE stay valid.
  static std::vector<Module> modules = [] {
    std::vector<Module> all;
    for (const BuiltinLibrary* library = libraries_builtin(); library->name; ++library) {
      all.push_back(Module{library, 0, false});
    }
    return all;
  }();
  return modules;
}

// Library names compare without case; a name without an extension means NAME.DLL.
std::string library_key(const char* name) {
  std::string key;
  for (const char* c = name; *c; ++c) {
    key += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
  }
  // "ddraw" and "ddraw.dll" both become "DDRAW.DLL"; "ddraw.drv" keeps its own extension.
  if (key.find('.') == std::string::npos) key += ".DLL";
  return key;
}

Module* library_find(const char* name) {
  if (!name) return nullptr;
  const std::string key = library_key(name);
  for (Module& module : library_modules()) {
    if (library_key(module.library->name) == key) return &module;
  }
  return nullptr;
}
}  // namespace

HMODULE GetModuleHandleA(const char* module_name) {
  if (fault_should_fail(FaultKey::kernel_get_module_handle)) return nullptr;
  // A null name is the process module, found without a lookup.
  if (!module_name) return &process_module;
  Module* module = library_find(module_name);
  return module && module->loads > 0 ? module : nullptr;
}

HMODULE LoadLibraryA(const char* name) {
  if (fault_should_fail(FaultKey::kernel_load_library)) return nullptr;
  Module* module = library_find(name);
  // Marking missing only stops new loads; a library already loaded keeps its handle and count.
  if (!module || module->missing) return nullptr;
  ++module->loads;
  return module;
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
  if (!module || !module->library || !name || fault_should_fail(FaultKey::kernel_get_proc_address))
    return nullptr;
  for (const LibraryExport* entry = module->library->exports; entry->name; ++entry) {
    // Export names compare with case, unlike library names.
    if (std::strcmp(entry->name, name) == 0) return entry->entry;
  }
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  // The count never goes below zero; an extra free fails.
  if (!module || !module->library || module->loads <= 0) return FALSE;
  --module->loads;
  return TRUE;
}

void library_set_missing(const char* name, bool missing) {
  if (Module* module = library_find(name)) module->missing = missing;
}

int library_load_count(const char* name) {
  Module* module = library_find(name);
  return module ? module->loads : 0;
}

// ---- Time, identity, timer period, exit ----

DWORD GetTickCount() {
  // A backend's clock, such as the headless one's, replaces the system's.
  if (Backend* backend = backend_current()) return backend->tick_count();
  // The monotonic clock counts from boot, as the tick count does; it wraps after 49.7 days.
  const auto since_boot = std::chrono::steady_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits, which is where the wrap comes from.
  return static_cast<DWORD>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since_boot).count());
}

DWORD GetCurrentThreadId() {
  if (Backend* backend = backend_current()) return backend->thread_id();
  return system_thread_id();
}

namespace {
// Counts begun periods only; the period values are not matched, so any nonzero end ends any begun
// one.
int timer_periods = 0;
}

UINT timeBeginPeriod(UINT period_ms) {
  if (period_ms == 0 || fault_should_fail(FaultKey::kernel_time_begin_period))
    return TIMERR_NOCANDO;
  ++timer_periods;
  return TIMERR_NOERROR;
}

UINT timeEndPeriod(UINT period_ms) {
  // Ending with nothing begun is refused, and this call has no fault key.
  if (period_ms == 0 || timer_periods == 0) return TIMERR_NOCANDO;
  --timer_periods;
  return TIMERR_NOERROR;
}

int timer_period_count() { return timer_periods; }

// std::exit runs atexit handlers and static destructors before ending.
void ExitProcess(UINT exit_code) { std::exit(static_cast<int>(exit_code)); }
