/*
 * Backs the global operator new and delete with malloc and free behind one process-wide flag,
 * which a RefusedAllocations holds set while it lives; freeing never consults the flag, so earlier
 * memory can still be released.
 */
#include "support/refusing_new.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// Constant-initialized, so allocations during static initialization already read false; atomic
// because other threads may allocate while it changes.
std::atomic<bool> refusing{false};

void* allocate(std::size_t size) {
  if (refusing.load(std::memory_order_relaxed)) throw std::bad_alloc();
  // malloc(0) may return null, which the next line would take for exhaustion.
  void* memory = std::malloc(size == 0 ? 1 : size);
  if (memory == nullptr) throw std::bad_alloc();
  return memory;
}

}  // namespace

namespace offset_survey::testing {

// A flag, not a count: lifetimes must not overlap, as the first to end lifts the refusal.
RefusedAllocations::RefusedAllocations() { refusing = true; }
RefusedAllocations::~RefusedAllocations() { refusing = false; }

}  // namespace offset_survey::testing

// The replaceable allocation functions the others fall back on ([new.delete.single]).
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }
// The nothrow forms too: the sanitizers' own would hand out memory that ours frees.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  // Throwing from this noexcept function would call std::terminate.
  if (refusing.load(std::memory_order_relaxed)) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& nothrow) noexcept {
  return operator new(size, nothrow);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
void operator delete[](void* memory, const std::nothrow_t&) noexcept { std::free(memory); }
