// COM objects held by the Win32 backend, released when their holder goes.
#pragma once
#include <unknwn.h>

#include <memory>

struct ComRelease {
  void operator()(IUnknown* object) const { object->Release(); }
};

template <class Interface>
using ComHeld = std::unique_ptr<Interface, ComRelease>;
