// Object tables (growth, replacement, walk order, freeing inside walks), chains and pools.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/object_table.h"
#include "runtime_fixture.h"

namespace {

// The table needs elements with room for live: table_create with an element size of 4 gives no
// table, as NonObjectsReadAsNothing checks.
struct Thing {
  std::intptr_t live;  // nonzero while the thing exists
  int value;
};

// A kind with a free hook that records what it frees, as sprites, sounds and files do.
ObjectTable* things = nullptr;
// Numbers passed to thing_free for existing objects, in call order; SetUp empties the vector for
// each test.
std::vector<std::intptr_t> freed;

// The table's free hook: it is called when a number is reused and on table_free_all, and it
// records a number only when an object exists there.
void thing_free(std::intptr_t number) {
  if (!table_get(things, number)) return;
  freed.push_back(number);
  table_release(things, number);
}

// table_slot gives storage for the number, growing the table or first freeing an object already
// there; -1 asks for an automatic object, whose number is its address (see handle_of).
Thing* thing_create(std::intptr_t number, int value) {
  auto* thing = static_cast<Thing*>(table_slot(things, number));
  if (thing) *thing = Thing{1, value};
  return thing;
}

// An automatic object's number is its address taken as an integer, so table_get and table_release
// accept it.
std::intptr_t handle_of(Thing* thing) { return reinterpret_cast<std::intptr_t>(thing); }

class ObjectTableTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The second argument is the growth step: number 70 raises the capacity to 70 + 64 = 134, and
    // number 200 raises it to 200 + 64 = 264.
    things = table_create(sizeof(Thing), 64, thing_free);
    freed.clear();
  }

  std::vector<std::intptr_t> walk() {
    std::vector<std::intptr_t> order;
    std::intptr_t number;
    table_walk_start(things);
    while (table_walk_next(things, &number)) order.push_back(number);
    return order;
  }
};

// Number 10 fits without growing, while 70 forces growth; every new slot except 70 must read as
// empty, and 134 lies just past the new capacity.
TEST_F(ObjectTableTest, GrowsByNumberPlusStepWithNewSlotsEmpty) {
  thing_create(10, 1);
  ASSERT_NE(thing_create(70, 2), nullptr);
  EXPECT_EQ(things->capacity, 134);
  EXPECT_EQ(static_cast<Thing*>(table_get(things, 10))->value, 1);
  for (int n = 64; n < 134; ++n) {
    if (n != 70) {
      ASSERT_EQ(table_get(things, n), nullptr) << n;
    }
  }
  EXPECT_EQ(table_get(things, 134), nullptr);
  thing_create(200, 3);
  EXPECT_EQ(things->capacity, 264);
}

// Reusing number 5 calls the free hook exactly once on the old object before the new one is
// stored.
TEST_F(ObjectTableTest, CreatingANumberAgainFreesTheOldObject) {
  thing_create(5, 1);
  thing_create(5, 2);
  EXPECT_EQ(freed, (std::vector<std::intptr_t>{5}));
  EXPECT_EQ(static_cast<Thing*>(table_get(things, 5))->value, 2);
  table_release(things, 5);
  EXPECT_EQ(table_get(things, 5), nullptr);
}

// Numbered objects come first in ascending order, whatever order they were created in, followed by
// automatic ones oldest first.
TEST_F(ObjectTableTest, WalkGivesNumbersAscendingThenAutomaticOldestFirst) {
  thing_create(3, 3);
  thing_create(1, 1);
  const std::intptr_t a = handle_of(thing_create(-1, 10));
  const std::intptr_t b = handle_of(thing_create(-1, 11));
  EXPECT_EQ(walk(), (std::vector<std::intptr_t>{1, 3, a, b}));
  EXPECT_EQ(static_cast<Thing*>(table_get(things, b))->value, 11);

  std::vector<std::intptr_t> visited;
  // The walk stops as soon as the callback returns 0, so it visits 1 and 3 but never reaches a or
  // b; user carries the vector's address through the table unchanged.
  table_for_each(
      things,
      [](std::intptr_t number, void*, std::intptr_t user) {
        reinterpret_cast<std::vector<std::intptr_t>*>(user)->push_back(number);
        return number == 3 ? 0 : 1;
      },
      reinterpret_cast<std::intptr_t>(&visited));
  EXPECT_EQ(visited, (std::vector<std::intptr_t>{1, 3}));
}

TEST_F(ObjectTableTest, FreeAllFreesInsideTheWalkEachObjectOnce) {
  thing_create(0, 0);
  thing_create(63, 0);
  const std::intptr_t a = handle_of(thing_create(-1, 0));
  const std::intptr_t b = handle_of(thing_create(-1, 0));
  const std::intptr_t c = handle_of(thing_create(-1, 0));
  // Each object must reach the hook once, in walk order, with the walk itself freeing them;
  // afterwards the automatic chain is empty.
  table_free_all(things);
  EXPECT_EQ(freed, (std::vector<std::intptr_t>{0, 63, a, b, c}));
  EXPECT_EQ(walk(), std::vector<std::intptr_t>{});
  EXPECT_EQ(things->auto_chain.head, nullptr);
}

// Freeing an automatic object the walk has not reached yet must not leave it dangling.
TEST_F(ObjectTableTest, WalkSurvivesReleaseOfTheObjectItWaitsOn) {
  const std::intptr_t a = handle_of(thing_create(-1, 0));
  const std::intptr_t b = handle_of(thing_create(-1, 0));
  const std::intptr_t c = handle_of(thing_create(-1, 0));
  std::intptr_t number;
  // The walk has moved past a and waits on b; releasing b through the hook must advance the walk
  // to c rather than leave it pointing at freed memory.
  table_walk_start(things);
  ASSERT_NE(table_walk_next(things, &number), nullptr);
  EXPECT_EQ(number, a);
  thing_free(b);
  ASSERT_NE(table_walk_next(things, &number), nullptr);
  EXPECT_EQ(number, c);
  EXPECT_EQ(table_walk_next(things, &number), nullptr);
}

// A released automatic handle, negative numbers, a number past capacity and a huge number all read
// as nullptr, and releasing any of them does nothing.
TEST_F(ObjectTableTest, NonObjectsReadAsNothing) {
  const std::intptr_t a = handle_of(thing_create(-1, 0));
  thing_free(a);
  for (std::intptr_t number :
       {std::intptr_t{-1}, std::intptr_t{-2}, std::intptr_t{7}, std::intptr_t{1} << 40, a}) {
    EXPECT_EQ(table_get(things, number), nullptr) << number;
    table_release(things, number);  // ignored
  }
  EXPECT_EQ(table_slot(things, -2), nullptr);
  EXPECT_EQ(table_slot(things, INT32_MAX), nullptr);  // cannot grow that far
  EXPECT_EQ(table_create(4, 16, nullptr), nullptr);   // too small for a live field
}

TEST_F(ObjectTableTest, ChainIsNewestFirstAndRemovesAnywhere) {
  // An empty chain has a null head; chain_add puts the newest block first, so young is the head,
  // middle is in the middle and old is at the tail.
  Chain chain{nullptr};
  void* old = chain_add(chain, 24);
  void* middle = chain_add(chain, 24);
  void* young = chain_add(chain, 24);
  // Each block from chain_add must be 16-byte aligned and zeroed across its requested 24 bytes.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(middle) % 16, 0u);
  for (int i = 0; i < 24; ++i) ASSERT_EQ(static_cast<unsigned char*>(middle)[i], 0);
  // Removal is tested from the middle, then the head, then the last block left.
  chain_remove(chain, middle);
  EXPECT_EQ(chain_find(chain, middle), nullptr);
  EXPECT_EQ(chain_find(chain, old), old);
  chain_remove(chain, young);
  EXPECT_EQ(chain_find(chain, old), old);
  chain_remove(chain, old);
  EXPECT_EQ(chain.head, nullptr);
}

// Block sizes: about a sixteenth of the pool, a multiple of 16, within the bounds.
TEST_F(ObjectTableTest, PoolBlocksGrowWithThePool) {
  // A new block's cell count is the pool's total divided by 16, rounded down to a multiple of 16,
  // and at least 16: 496 / 16 = 31 gives 16, 768 / 16 = 48 gives 48, and 1056 / 16 = 66 gives 64.
  BlockPool* pool = pool_create(26, 16, 65536);
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->cell_size, 40);  // 26 + an 8-byte block reference, pointer aligned
  const struct {
    int cells_before;
    int new_block;
  } steps[] = {{0, 16}, {496, 16}, {512, 32}, {736, 32}, {768, 48}, {1008, 48}, {1056, 64}};
  for (const auto& step : steps) {
    while (pool->cells_total < step.cells_before || pool->open_blocks) pool_alloc(pool);
    ASSERT_EQ(pool->cells_total, step.cells_before);
    pool_alloc(pool);
    EXPECT_EQ(pool->open_blocks->cell_capacity, step.new_block) << step.cells_before;
    EXPECT_EQ(pool->cells_total, step.cells_before + step.new_block);
  }
  // pool_clear drops every block but keeps the pool itself, which pool_destroy then frees.
  pool_clear(pool);
  EXPECT_EQ(pool->cells_total, 0);
  EXPECT_EQ(pool->full_blocks, nullptr);
  pool_destroy(pool);
}

TEST_F(ObjectTableTest, PoolCellsAreDistinctAndFallBackToSingleCells) {
  BlockPool* pool = pool_create(8, 16, 64);
  std::vector<std::uint64_t*> cells;
  for (int i = 0; i < 40; ++i) {
    cells.push_back(static_cast<std::uint64_t*>(pool_alloc(pool)));
    *cells.back() = i;
  }
  // The values read back unchanged after all forty allocations, so no two cells overlap.
  for (int i = 0; i < 40; ++i) ASSERT_EQ(*cells[i], static_cast<std::uint64_t>(i));
  // Allocations that still fit in open blocks do not touch the kernel heap, so the single forced
  // failure falls on the allocation that would open a new block.
  fault_fail_next(FaultKey::kernel_heap_alloc, 1);
  while (pool->open_blocks) pool_alloc(pool);
  const int before = pool->cells_total;
  // When that block cannot be made, the pool falls back to a block of one cell, which is already
  // full.
  ASSERT_NE(pool_alloc(pool), nullptr);
  EXPECT_EQ(pool->cells_total, before + 1);
  EXPECT_EQ(pool->full_blocks->cell_capacity, 1);
  pool_destroy(pool);
}

}  // namespace
