/*
 * Replaces the global allocation functions with versions that bump a per-thread counter while any
 * guard lives on that thread. A guard reports how far the counter has moved since it was made, so
 * nested guards each see their own span.
 */
#include "support/AllocationGuard.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local int guardDepth = 0;
thread_local std::size_t allocations = 0;

void noteAllocation() noexcept
{
    // Outside a guard nothing is counted, so the counter stays put between guards.
    if (guardDepth > 0)
        ++allocations;
}
} // namespace

AllocationGuard::AllocationGuard() noexcept
    : countAtStart (allocations)
{
    ++guardDepth;
}
AllocationGuard::~AllocationGuard() { --guardDepth; }
std::size_t AllocationGuard::allocationCount() const noexcept { return allocations - countAtStart; }

#if defined(__GLIBC__)
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);

    // With glibc these definitions take the place of the library's malloc family and forward to
    // its internal __libc_ functions, so allocations made by C code reach the counter too.
    void* malloc (std::size_t size)
    {
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        noteAllocation();
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        noteAllocation();
        return __libc_realloc (pointer, size);
    }
}
#endif

namespace
{
void* allocateOrThrow (std::size_t size)
{
    noteAllocation();

    // A zero-size request asks for one byte so that new returns a usable pointer; a null result
    // becomes std::bad_alloc.
    if (auto* memory = std::malloc (size == 0 ? 1 : size))
        return memory;

    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return std::malloc (size == 0 ? 1 : size);
}
// Every form of delete frees with std::free, matching the malloc behind every form of new.
void operator delete (void* pointer) noexcept { std::free (pointer); }
void operator delete[] (void* pointer) noexcept { std::free (pointer); }
void operator delete (void* pointer, std::size_t) noexcept { std::free (pointer); }
void operator delete[] (void* pointer, std::size_t) noexcept { std::free (pointer); }
