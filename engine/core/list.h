// Element lists: doubly linked lists of zeroed fixed-size elements with one current
// element, kept in a variable of the caller's; elements come from a block pool.
#pragma once
#include <cstdint>

#include "core/object_table.h"

// String fields of an element, read from the start: an offset >= 0 names a string value at
// that byte offset; -2, count, offset, stride, subtable (a StringFieldTable address) names
// `count` sub-records; -1 ends the table.
using StringFieldEntry = std::intptr_t;
inline constexpr StringFieldEntry string_fields_end = -1;
inline constexpr StringFieldEntry string_fields_array = -2;

struct ListNode {
  ListNode* next;
  ListNode* prev;
  // the element follows
};

struct ElementList {
  ListNode* first;
  ListNode* last;
  ListNode* current;
  void* current_ref;  // the caller's element pointer variable
  std::int32_t count;
  std::int32_t index;                     // of current; trusted only while index_stale is 0
  const StringFieldEntry* string_fields;  // or null
  BlockPool* pool;
  std::int32_t node_size;  // element size + the two links
  std::int32_t index_stale;
};

// A null list (one whose list_new failed) holds nothing: every operation below does nothing
// on it and yields null, or -1 for the index.

// A new empty list. `current_ref` is the address of the caller's pointer variable (of any
// element type): after every operation it holds the current element, or null. It is not
// touched here. Null when the heap fails.
ElementList* list_new(int element_size, void* current_ref, const StringFieldEntry* string_fields);
// A new zeroed element after the current one (at the front when there is none), made
// current. Null when the heap fails.
void* list_add(ElementList* list);
// Makes element `index` (0-based) current; out of range leaves none and yields null.
void* list_select(ElementList* list, int index);
// No current element; the next list_next starts at the first.
void list_reset(ElementList* list);
// Moves to the next element and yields it; at the end yields null and stays on the last.
void* list_next(ElementList* list);
// Index of the current element, -1 when there is none.
std::int32_t list_index(ElementList* list);
// Frees every element's string values and every element.
void list_clear(ElementList* list);
// list_clear, then frees the list; null is ignored.
void list_free(ElementList* list);
// Frees the string values of one record as `string_fields` describes; the references
// themselves are left as they are.
void strings_free_fields(void* record, const StringFieldEntry* string_fields);
