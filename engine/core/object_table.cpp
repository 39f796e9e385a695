// Object tables, chains and block pools.
#include "core/object_table.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "platform/kernel.h"
#include "core/runtime_private.h"

// ---- Chains ----

namespace {
// The chain header sits directly before the payload, so stepping back by its size finds the node;
// payload_of is the inverse.
ChainNode* node_of(const void* payload) {
  return reinterpret_cast<ChainNode*>(
      const_cast<unsigned char*>(static_cast<const unsigned char*>(payload)) - sizeof(ChainNode));
}
void* payload_of(ChainNode* node) { return node + 1; }
}  // namespace

void* chain_add(Chain& chain, int payload_size) {
  if (payload_size < 0) return nullptr;
  // HEAP_ZERO_MEMORY zeroes the links as well, so the new head's newer link is already null.
  auto* node = static_cast<ChainNode*>(
      HeapAlloc(runtime_chain_heap(), HEAP_ZERO_MEMORY, sizeof(ChainNode) + payload_size));
  if (!node) return nullptr;
  if (chain.head) {
    chain.head->newer = node;
    node->older = chain.head;
  }
  chain.head = node;
  return payload_of(node);
}

void chain_remove(Chain& chain, void* payload) {
  ChainNode* node = node_of(payload);
  // Removing the head makes the next older node the head, with no newer neighbour.
  if (node == chain.head) {
    chain.head = node->older;
    if (chain.head) chain.head->newer = nullptr;
  } else {
    // A node that is not the head has a newer neighbour, so only the older side needs a check.
    node->newer->older = node->older;
    if (node->older) node->older->newer = node->newer;
  }
  HeapFree(runtime_chain_heap(), 0, node);
}

void* chain_find(const Chain& chain, const void* payload) {
  for (ChainNode* node = chain.head; node; node = node->older) {
    // Only addresses are compared, so any integer can be looked up as a handle.
    if (payload_of(node) == payload) return const_cast<void*>(payload);
  }
  return nullptr;
}

// ---- Object tables ----

namespace {
unsigned char* slot_record(const ObjectTable* table, std::intptr_t number) {
  return table->slots + number * table->record_size;
}

bool in_slots(const ObjectTable* table, std::intptr_t number) {
  return number >= 0 && number < table->capacity;
}

// The first field is read with memcpy, so the record needs no particular alignment; a zero value
// means a free slot.
bool record_live(const void* record) {
  std::intptr_t first;
  std::memcpy(&first, record, sizeof first);
  return first != 0;
}

// Grows the slots to number + step, new ones zeroed; false when that cannot be had.
bool table_grow(ObjectTable* table, std::intptr_t number) {
  // Number 20 with step 16 gives 36 slots.
  const std::intptr_t capacity = number + table->step;
  // Rejects a capacity beyond a 32-bit count, or a byte size that would overflow size_t.
  if (number > INT32_MAX - table->step ||
      static_cast<std::size_t>(capacity) >
          SIZE_MAX / static_cast<std::size_t>(table->record_size)) {
    return false;
  }
  // The zero flag clears only the added bytes; on failure the old slots stay in place.
  void* slots = HeapReAlloc(runtime_object_heap(), HEAP_ZERO_MEMORY, table->slots,
                            static_cast<std::size_t>(capacity) * table->record_size);
  if (!slots) return false;
  table->slots = static_cast<unsigned char*>(slots);
  table->capacity = static_cast<std::int32_t>(capacity);
  return true;
}
}  // namespace

ObjectTable* table_create(int record_size, int step, TableFreeHook free_hook) {
  // Records must hold the pointer-sized field that record_live reads.
  if (record_size < static_cast<int>(sizeof(std::intptr_t)) || step <= 0) return nullptr;
  HANDLE heap = runtime_object_heap();
  auto* table = static_cast<ObjectTable*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, sizeof(ObjectTable)));
  if (!table) return nullptr;
  table->slots = static_cast<unsigned char*>(
      HeapAlloc(heap, HEAP_ZERO_MEMORY, static_cast<std::size_t>(step) * record_size));
  if (!table->slots) {
    HeapFree(heap, 0, table);
    return nullptr;
  }
  table->record_size = record_size;
  table->step = step;
  table->capacity = step;
  table->free_hook = free_hook;
  return table;
}

void* table_slot(ObjectTable* table, std::intptr_t number) {
  if (!table || number < -1) return nullptr;
  // An automatic object's handle is its payload address, which table_get and table_release take as
  // its number.
  if (number == -1) return chain_add(table->auto_chain, table->record_size);
  if (number >= table->capacity && !table_grow(table, number)) return nullptr;
  // The hook runs on every numbered request, empty slot or not, after any growth.
  if (table->free_hook) table->free_hook(number);
  return slot_record(table, number);
}

void* table_get(ObjectTable* table, std::intptr_t number) {
  if (!table) return nullptr;
  // Numbers outside the slots are taken as automatic handles; chain_find only compares addresses,
  // so stray numbers yield null.
  void* record = in_slots(table, number)
                     ? slot_record(table, number)
                     : chain_find(table->auto_chain, reinterpret_cast<void*>(number));
  // An automatic record whose first field is zero is not returned either.
  return record && record_live(record) ? record : nullptr;
}

void table_release(ObjectTable* table, std::intptr_t number) {
  if (!table) return;
  if (in_slots(table, number)) {
    // Zeroing clears the first field, so the slot reads as free afterwards.
    std::memset(slot_record(table, number), 0, table->record_size);
  } else if (void* payload = chain_find(table->auto_chain, reinterpret_cast<void*>(number))) {
    // A walk waiting on this node moves on to the next newer one.
    if (table->walk_node == node_of(payload)) table->walk_node = table->walk_node->newer;
    chain_remove(table->auto_chain, payload);
  }
}

void table_walk_start(ObjectTable* table) {
  if (!table) return;
  table->walk_index = 0;
  ChainNode* oldest = table->auto_chain.head;
  while (oldest && oldest->older) oldest = oldest->older;
  table->walk_node = oldest;
}

void* table_walk_next(ObjectTable* table, std::intptr_t* number) {
  if (!table) return nullptr;
  // walk_index is advanced before a record is handed out, so freeing that record does not disturb
  // the walk.
  while (table->walk_index < table->capacity) {
    const std::intptr_t slot = table->walk_index++;
    unsigned char* record = slot_record(table, slot);
    if (record_live(record)) {
      *number = slot;
      return record;
    }
  }
  ChainNode* node = table->walk_node;
  if (!node) return nullptr;
  // Automatic nodes are handed out without the first-field check; the walk moves on before
  // returning, so the node may be freed.
  table->walk_node = node->newer;
  *number = reinterpret_cast<std::intptr_t>(payload_of(node));
  return payload_of(node);
}

void table_for_each(ObjectTable* table, TableVisitor visitor, std::intptr_t user_value) {
  if (!table) return;
  table_walk_start(table);
  std::intptr_t number;
  while (void* record = table_walk_next(table, &number)) {
    // A zero from the visitor ends the walk early, leaving the walk state where it stopped.
    if (!visitor(number, record, user_value)) return;
  }
}

void table_free_all(ObjectTable* table) {
  if (!table || !table->free_hook) return;
  table_walk_start(table);
  std::intptr_t number;
  while (table_walk_next(table, &number)) table->free_hook(number);
}

// ---- Block pools ----

namespace {
// Each cell begins with a pointer to its block, and cell sizes are kept multiples of this.
constexpr int cell_link = sizeof(PoolBlock*);

unsigned char* block_cells(PoolBlock* block) { return reinterpret_cast<unsigned char*>(block + 1); }

// About a sixteenth of the pool, a multiple of 16, within min_cells and max_cells.
std::int32_t block_cells_wanted(const BlockPool* pool) {
  // With cells_total 1000 this gives 62, rounded down to 48; an empty pool gives 0, raised to
  // min_cells.
  std::int32_t n = (pool->cells_total / 16) & ~15;
  if (n < pool->min_cells) n = pool->min_cells;
  if (n > pool->max_cells) n = pool->max_cells;
  return n;
}

PoolBlock* block_new(const BlockPool* pool, std::int32_t cells) {
  const std::size_t bytes = sizeof(PoolBlock) + static_cast<std::size_t>(cells) * pool->cell_size;
  auto* block = static_cast<PoolBlock*>(HeapAlloc(runtime_object_heap(), 0, bytes));
  if (block) block->cell_capacity = cells;
  return block;
}

void block_push(PoolBlock*& list, PoolBlock* block) {
  block->prev = nullptr;
  block->next = list;
  if (list) list->prev = block;
  list = block;
}

PoolBlock* block_pop(PoolBlock*& list) {
  PoolBlock* block = list;
  list = block->next;
  if (list) list->prev = nullptr;
  return block;
}

void blocks_free(PoolBlock* block) {
  while (block) {
    PoolBlock* next = block->next;
    HeapFree(runtime_object_heap(), 0, block);
    block = next;
  }
}
}  // namespace

BlockPool* pool_create(int payload_size, int min_cells, int max_cells) {
  if (payload_size < 0 || payload_size > INT32_MAX / 2 || min_cells < 1 || max_cells < min_cells) {
    return nullptr;
  }
  auto* pool = static_cast<BlockPool*>(HeapAlloc(runtime_object_heap(), 0, sizeof(BlockPool)));
  if (!pool) return nullptr;
  pool->full_blocks = nullptr;
  pool->open_blocks = nullptr;
  pool->cells_total = 0;
  // Rounds link plus payload up to a multiple of the link size: a 20-byte payload with 8-byte
  // pointers gives (20 + 8 + 7) / 8 * 8 = 32.
  pool->cell_size = (payload_size + cell_link + cell_link - 1) / cell_link * cell_link;
  pool->min_cells = min_cells;
  pool->max_cells = max_cells;
  return pool;
}

void* pool_alloc(BlockPool* pool) {
  if (!pool) return nullptr;
  PoolBlock* block = pool->open_blocks;
  std::int32_t cell;
  // Cells come from the head of the open list, and a block that has just filled moves to the full
  // list, so open blocks always have a free cell.
  if (block) {
    cell = block->cells_used++;
    if (block->cells_used == block->cell_capacity)
      block_push(pool->full_blocks, block_pop(pool->open_blocks));
  } else {
    block = block_new(pool, block_cells_wanted(pool));
    // When the wanted block cannot be had, a one-cell block is tried.
    if (!block) block = block_new(pool, 1);
    if (!block) return nullptr;
    pool->cells_total += block->cell_capacity;
    block->cells_used = 1;
    cell = 0;
    block_push(block->cell_capacity > 1 ? pool->open_blocks : pool->full_blocks, block);
  }
  unsigned char* at = block_cells(block) + static_cast<std::size_t>(cell) * pool->cell_size;
  // The cell's block reference is written in front of the payload each time it is handed out.
  std::memcpy(at, &block, sizeof block);
  return at + cell_link;
}

void pool_clear(BlockPool* pool) {
  // Every cell handed out becomes invalid; nothing stored in the cells is freed.
  blocks_free(pool->full_blocks);
  blocks_free(pool->open_blocks);
  pool->full_blocks = nullptr;
  pool->open_blocks = nullptr;
  pool->cells_total = 0;
}

void pool_destroy(BlockPool* pool) {
  if (!pool) return;
  pool_clear(pool);
  HeapFree(runtime_object_heap(), 0, pool);
}
