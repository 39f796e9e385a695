// Element lists: order of insertion, index walks, the caller's current variable and the
// freeing of string fields.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "core/list.h"
#include "core/text.h"
#include "runtime_fixture.h"

namespace {

struct Item {
  int id;
  char* name;     // a string value
  char* tags[3];  // string values in sub-records
};

// Describes each sub-record in tags as one string at offset 0, ended by string_fields_end;
// item_fields refers to it for the tags entries.
const StringFieldEntry tag_fields[] = {0, string_fields_end};
// Gives the list name as a string field and tags as an array of three sub-records, sizeof(char*)
// apart, each laid out by tag_fields; list_clear reads this table to find every string it must
// free.
const StringFieldEntry item_fields[] = {
    offsetof(Item, name), string_fields_array, 3,
    offsetof(Item, tags), sizeof(char*),       reinterpret_cast<StringFieldEntry>(tag_fields),
    string_fields_end};

// Each test gets a fresh list whose current element is mirrored into the fixture's current
// pointer.
class ListTest : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // The list is given the address of current and keeps it pointed at its current element, or
    // nullptr when there is none.
    list = list_new(sizeof(Item), &current, item_fields);
    ASSERT_NE(list, nullptr);
  }
  void TearDown() override {
    // The list is freed before RuntimeTest::TearDown destroys the heaps its nodes and strings live
    // in.
    list_free(list);
    RuntimeTest::TearDown();
  }

  void add(int id) { static_cast<Item*>(list_add(list))->id = id; }

  // Walks from the front with list_next; this moves the list's current element, leaving it on the
  // last one, as NextStopsOnTheLastElement shows.
  std::vector<int> ids() {
    std::vector<int> order;
    list_reset(list);
    while (Item* item = static_cast<Item*>(list_next(list))) order.push_back(item->id);
    return order;
  }

  ElementList* list = nullptr;
  Item* current = nullptr;
};

// Each add goes after the current element and becomes current, so adding 0..4 in turn appends them
// and leaves index 4 current.
TEST_F(ListTest, AddsAppendAndTheLastAddedIsCurrent) {
  for (int id = 0; id < 5; ++id) add(id);
  EXPECT_EQ(current->id, 4);
  EXPECT_EQ(list_index(list), 4);
  EXPECT_EQ(ids(), (std::vector<int>{0, 1, 2, 3, 4}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(static_cast<Item*>(list_select(list, i))->id, i);
}

// With no current element, add inserts at the front.
TEST_F(ListTest, AddWithoutCurrentInsertsAtTheFront) {
  for (int id = 0; id < 3; ++id) add(id);
  list_reset(list);
  EXPECT_EQ(current, nullptr);
  EXPECT_EQ(list_index(list), -1);
  add(9);
  // ids() leaves current on 2, the last element.
  EXPECT_EQ(ids(), (std::vector<int>{9, 0, 1, 2}));
  // Index 4 is one past the end of the four elements; the failed select also clears current, so
  // add(8) again goes to the front.
  EXPECT_EQ(list_select(list, 4), nullptr);
  EXPECT_EQ(current, nullptr);
  add(8);
  EXPECT_EQ(ids(), (std::vector<int>{8, 9, 0, 1, 2}));
}

// On an empty list next gives nullptr at once; on a longer list it keeps the last element current
// however often it is called past the end.
TEST_F(ListTest, NextStopsOnTheLastElement) {
  list_reset(list);
  EXPECT_EQ(list_next(list), nullptr);
  add(0);
  add(1);
  list_reset(list);
  list_next(list);
  EXPECT_EQ(list_index(list), 0);
  list_next(list);
  EXPECT_EQ(list_next(list), nullptr);
  EXPECT_EQ(list_next(list), nullptr);
  EXPECT_EQ(current->id, 1);
  EXPECT_EQ(list_index(list), 1);
}

// Selecting walks from the nearest known place; every route must land on the same element,
// whatever index came before and whether it was known.
TEST_F(ListTest, SelectFindsEveryIndexFromEveryStart) {
  // The starts -1 and 37 are out of range, so they test routes that begin with no known place.
  const int count = 37;
  for (int id = 0; id < count; ++id) add(id);
  for (int from = -1; from <= count; ++from) {
    for (int to = 0; to < count; ++to) {
      list_select(list, from);
      ASSERT_NE(list_select(list, to), nullptr);
      ASSERT_EQ(current->id, to) << from << " -> " << to;
      ASSERT_EQ(list_index(list), to);
    }
  }
  // Index 1 is reached here by walking rather than by select, and select must also start correctly
  // from that place.
  list_reset(list);
  list_next(list);
  list_next(list);
  EXPECT_EQ(list_index(list), 1);
  EXPECT_EQ(static_cast<Item*>(list_select(list, 30))->id, 30);
}

// Element sizes whose node (element and links) passes the int range, or that no pool takes,
// give no list and keep no memory.
TEST_F(ListTest, ElementSizesTooLargeGiveNoList) {
  const std::size_t blocks = heap_block_count(runtime_object_heap());
  // ref stands in for the caller's current variable, and nullptr means no string fields.
  for (int size : {INT_MAX, INT_MAX - 15, INT_MAX - 16, INT_MAX / 2}) {
    void* ref = nullptr;
    EXPECT_EQ(list_new(size, &ref, nullptr), nullptr) << size;
  }
  EXPECT_EQ(heap_block_count(runtime_object_heap()), blocks);
}

// Forty elements each hold three strings; tags[1] is left as list_add gave it.
TEST_F(ListTest, ClearFreesEveryStringAndEmptiesTheList) {
  const std::size_t strings_before = heap_block_count(runtime_string_heap());
  for (int id = 0; id < 40; ++id) {
    Item* item = static_cast<Item*>(list_add(list));
    string_new(&item->name, "button");
    string_new(&item->tags[0], "a");
    string_new(&item->tags[2], "c");
  }
  // Clearing must free every string named by item_fields, clear current and give back every pool
  // cell, and the list must still accept new elements afterwards.
  list_clear(list);
  EXPECT_EQ(heap_block_count(runtime_string_heap()), strings_before);
  EXPECT_EQ(current, nullptr);
  EXPECT_EQ(ids(), std::vector<int>{});
  EXPECT_EQ(list->pool->cells_total, 0);
  add(5);
  EXPECT_EQ(ids(), std::vector<int>{5});
}

}  // namespace
