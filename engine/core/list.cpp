// Element lists over block pools.
#include "core/list.h"

#include <climits>
#include <cstring>

#include "platform/kernel.h"
#include "core/runtime_private.h"
#include "core/text.h"

namespace {
constexpr int min_block_cells = 16;
constexpr int max_block_cells = 65536;

// The element lies just after the links; null maps to null, which is how "no current element"
// reaches the caller.
void* element_of(ListNode* node) { return node ? node + 1 : nullptr; }

// The caller's variable holds the current element (null when there is none).
void* current_publish(ElementList* list) {
  void* element = element_of(list->current);
  // The variable may have any element pointer type, so its bytes are copied rather than stored
  // through a typed pointer.
  std::memcpy(list->current_ref, &element, sizeof element);
  return element;
}

ListNode* walk_next(ListNode* node, int steps) {
  while (steps-- > 0) node = node->next;
  return node;
}

ListNode* walk_prev(ListNode* node, int steps) {
  while (steps-- > 0) node = node->prev;
  return node;
}

// Node `i` (in range), walked from the nearest of both ends and the current node.
ListNode* node_at(const ElementList* list, int i, int old, bool stale) {
  const int from_last = list->count - 1 - i;
  // Without a trusted index, only the two ends can serve as starting points.
  if (stale)
    return i < list->count / 2 ? walk_next(list->first, i) : walk_prev(list->last, from_last);
  // With count 10, old 3 and i 8, there are 5 steps forward from current against 2 back from last,
  // so the walk starts at the last node.
  if (i > old)
    return i - old < list->count - i ? walk_next(list->current, i - old)
                                     : walk_prev(list->last, from_last);
  // At or before current, the walk goes back from current or forward from the first node; i equal
  // to old takes no steps.
  return old - i < i ? walk_prev(list->current, old - i) : walk_next(list->first, i);
}
}  // namespace

ElementList* list_new(int element_size, void* current_ref, const StringFieldEntry* string_fields) {
  constexpr int links = static_cast<int>(sizeof(ListNode));
  // Keeps element_size plus the links within a 32-bit int.
  if (element_size < 0 || element_size > INT32_MAX - links || !current_ref) return nullptr;
  auto* list = static_cast<ElementList*>(HeapAlloc(runtime_object_heap(), 0, sizeof(ElementList)));
  if (!list) return nullptr;
  const int node_size = element_size + links;
  list->pool = pool_create(node_size, min_block_cells, max_block_cells);
  if (!list->pool) {
    HeapFree(runtime_object_heap(), 0, list);
    return nullptr;
  }
  list->first = list->last = list->current = nullptr;
  list->current_ref = current_ref;
  list->count = 0;
  list->string_fields = string_fields;
  list->node_size = node_size;
  list->index_stale = 1;
  return list;
}

void* list_add(ElementList* list) {
  if (!list) return nullptr;
  auto* node = static_cast<ListNode*>(pool_alloc(list->pool));
  if (!node) return nullptr;
  // Pool cells come unzeroed; clearing them also leaves both links null for the front case.
  std::memset(node, 0, list->node_size);
  ++list->count;
  // With no current element, the node becomes the first, at index 0.
  if (!list->current) {
    node->next = list->first;
    if (list->first) list->first->prev = node;
    list->index = 0;
    list->index_stale = 0;
  } else {
    node->prev = list->current;
    node->next = list->current->next;
    if (node->next) node->next->prev = node;
    list->current->next = node;
    // The node is inserted right after current, so its index is one more; a stale index stays
    // stale.
    ++list->index;
  }
  list->current = node;
  if (!node->prev) list->first = node;
  if (!node->next) list->last = node;
  return current_publish(list);
}

void* list_select(ElementList* list, int index) {
  if (!list) return nullptr;
  const int old = list->index;
  const bool stale = list->index_stale;
  list->index = index;
  // Negative or too large indices leave no current element, and the index is marked stale.
  list->current = index >= 0 && index < list->count ? node_at(list, index, old, stale) : nullptr;
  list->index_stale = list->current ? 0 : 1;
  return current_publish(list);
}

void list_reset(ElementList* list) {
  if (!list) return;
  list->current = nullptr;
  list->index_stale = 1;
  current_publish(list);
}

void* list_next(ElementList* list) {
  if (!list) return nullptr;
  if (!list->current) {
    list->current = list->first;
    list->index = 0;
    return current_publish(list);
  }
  // At the last element, current stays put and the variable is written again with it.
  if (!list->current->next) {
    current_publish(list);
    return nullptr;
  }
  list->current = list->current->next;
  ++list->index;
  return current_publish(list);
}

std::int32_t list_index(ElementList* list) {
  if (!list) return -1;
  if (!list->index_stale) return list->index;
  if (!list->current) return -1;
  int before = 0;
  // A stale index is rebuilt by counting predecessors, then cached.
  for (ListNode* node = list->current->prev; node; node = node->prev) ++before;
  list->index = before;
  list->index_stale = 0;
  return before;
}

void list_clear(ElementList* list) {
  if (!list) return;
  // Strings are freed first, while the nodes still exist, since pool_clear releases every block at
  // once.
  if (list->string_fields) {
    for (ListNode* node = list->first; node; node = node->next) {
      strings_free_fields(element_of(node), list->string_fields);
    }
  }
  pool_clear(list->pool);
  list->first = list->last = list->current = nullptr;
  current_publish(list);
  list->count = 0;
  list->index_stale = 1;
}

void list_free(ElementList* list) {
  if (!list) return;
  list_clear(list);
  pool_destroy(list->pool);
  HeapFree(runtime_object_heap(), 0, list);
}

void strings_free_fields(void* record, const StringFieldEntry* string_fields) {
  auto* bytes = static_cast<unsigned char*>(record);
  // For {8, -2, 3, 16, 24, sub, -1}, the string at offset 8 is freed, then sub applies to records
  // at 16, 40 and 64; entry += 5 skips the marker and its four values.
  for (const StringFieldEntry* entry = string_fields; *entry != string_fields_end;) {
    if (*entry >= 0) {
      char* value;
      std::memcpy(&value, bytes + *entry, sizeof value);
      string_free(value);
      ++entry;
      continue;
    }
    if (*entry != string_fields_array) return;  // not a table we know; free nothing more
    const StringFieldEntry count = entry[1], offset = entry[2], stride = entry[3];
    const auto* subtable = reinterpret_cast<const StringFieldEntry*>(entry[4]);
    for (StringFieldEntry k = 0; k < count; ++k)
      strings_free_fields(bytes + offset + k * stride, subtable);
    entry += 5;
  }
}
