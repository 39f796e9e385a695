// Numbered object tables with their automatic objects, chains of zeroed nodes, and pools
// of fixed-size cells carved from growing blocks.
#pragma once
#include <cstdint>

// Chains: doubly linked, newest first; nodes come zeroed from the chain heap.
struct ChainNode {
  ChainNode* older;
  ChainNode* newer;
  // the payload follows
};
struct Chain {
  ChainNode* head;  // the newest node, null when empty
};

// A new zeroed node at the head; returns its payload (16-byte aligned), null when the heap
// is exhausted.
void* chain_add(Chain& chain, int payload_size);
// Unlinks the node of `payload` and frees it. `payload` must be in the chain.
void chain_remove(Chain& chain, void* payload);
// `payload` if its node is in the chain, else null. Never dereferences `payload`.
void* chain_find(const Chain& chain, const void* payload);

// The kind's free-by-number operation.
using TableFreeHook = void (*)(std::intptr_t number);

// One kind of engine object. Numbers 0 upward address `slots`; number -1 creates an
// automatic object whose record address is its handle. A record is live while its first
// pointer-sized field is nonzero, so every record is at least pointer-sized.
struct ObjectTable {
  std::int32_t record_size;
  std::int32_t step;      // the initial capacity and the margin added on growth
  std::int32_t capacity;  // numbers 0 to capacity - 1 have slots
  Chain auto_chain;
  TableFreeHook free_hook;  // or null
  std::int32_t walk_index;
  ChainNode* walk_node;
  unsigned char* slots;  // capacity * record_size bytes, zeroed when created or grown
};

// A table from the object heap with `step` empty slots; null when the heap fails or
// record_size is smaller than a pointer.
ObjectTable* table_create(int record_size, int step, TableFreeHook free_hook);
// The record for a new object `number`: -1 makes an automatic object (zeroed, no hook);
// otherwise the table grows to number + step slots when needed and the free hook runs on
// the number first, so a new object N replaces the old one. Null for other negative
// numbers or when the heap fails.
void* table_slot(ObjectTable* table, std::intptr_t number);
// The live record of a number or automatic handle, else null.
void* table_get(ObjectTable* table, std::intptr_t number);
// Forgets one object: a numbered record is zeroed, an automatic node is freed. Anything
// that is neither is ignored.
void table_release(ObjectTable* table, std::intptr_t number);

// Walks live objects once: numbered ones in ascending order, then automatic ones oldest
// first (their number is their handle). An object may be freed once it has been handed
// out. One walk at a time per table.
void table_walk_start(ObjectTable* table);
void* table_walk_next(ObjectTable* table, std::intptr_t* number);

// Calls `visitor` in walk order until it returns 0.
using TableVisitor = int (*)(std::intptr_t number, void* record, std::intptr_t user_value);
void table_for_each(ObjectTable* table, TableVisitor visitor, std::intptr_t user_value);
// Runs the free hook on every live object.
void table_free_all(ObjectTable* table);

// Pools: cells are handed out from the first open block and never given back one by one.
struct PoolBlock {
  PoolBlock* next;
  PoolBlock* prev;
  std::int32_t cell_capacity;
  std::int32_t cells_used;  // handed out from the first cell upward
  // the cells follow; each starts with a reference to its block
};
struct BlockPool {
  PoolBlock* full_blocks;
  PoolBlock* open_blocks;
  std::int32_t cells_total;
  std::int32_t cell_size;  // block reference + payload, rounded up to pointer alignment
  std::int32_t min_cells;
  std::int32_t max_cells;
};

// A pool from the object heap, or null.
BlockPool* pool_create(int payload_size, int min_cells, int max_cells);
// A cell's payload, not zeroed; a new block holds about a sixteenth of the pool (a multiple
// of 16 between min_cells and max_cells), or one cell when that cannot be had. Null only
// when not even one cell can.
void* pool_alloc(BlockPool* pool);
// Frees every block; cells_total becomes 0.
void pool_clear(BlockPool* pool);
// pool_clear, then frees the pool; null is ignored.
void pool_destroy(BlockPool* pool);
