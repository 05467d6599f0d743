// lazyalloc: an allocator for the large fixed tables.  Its memory comes from
// calloc, so it reads as zero, and a new element is left as the memory holds
// it: a table of the full capacity costs nothing until its pages are written
// (or first read).  A table whose empty value is not zero makes its parts
// before use (see state/store.h).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <type_traits>

namespace kernel {

template <class T>
struct LazyAlloc {
  using value_type = T;
  LazyAlloc() = default;
  template <class U>
  LazyAlloc(const LazyAlloc<U>&) {}
  T* allocate(std::size_t n) {
    void* p = std::calloc(n, sizeof(T));
    if (!p) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  // A fresh element keeps the zero that calloc gave it (the element types
  // are plain numbers, whose objects calloc's storage already holds).
  template <class U>
  void construct(U*) {
    static_assert(std::is_trivially_default_constructible_v<U>);
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(static_cast<Args&&>(args)...);
  }
  template <class U>
  bool operator==(const LazyAlloc<U>&) const {
    return true;
  }
};

}  // namespace kernel
