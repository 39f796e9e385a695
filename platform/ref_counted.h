// The reference count shared by the stand-in service objects.
#pragma once

#include "platform/win_types.h"

// Each object starts with one reference, its creator's. Releasing the last one calls the
// object's `last_reference_released` (a no-op unless the object declares its own, e.g. to
// let go of a device it holds) and then deletes it. `Self` is the object's own class; it
// names RefCounted<Self> a friend when its destructor or hook is private.
template <class Self>
class RefCounted {
 public:
  ULONG AddRef() { return ++references_; }

  ULONG Release() {
    const ULONG left = --references_;
    if (left == 0) {
      Self* self = static_cast<Self*>(this);
      self->last_reference_released();
      delete self;
    }
    return left;
  }

 protected:
  RefCounted() = default;
  ~RefCounted() = default;

  void last_reference_released() {}

 private:
  ULONG references_ = 1;
};
