#pragma once

#include <cstddef>

// Counts heap allocations made on the current thread while a guard is alive: operator new in
// every form and, with glibc, malloc, calloc and realloc.
class AllocationGuard
{
public:
    AllocationGuard() noexcept;
    ~AllocationGuard();

    std::size_t allocationCount() const noexcept;

    AllocationGuard (const AllocationGuard&) = delete;
    AllocationGuard& operator= (const AllocationGuard&) = delete;

private:
    std::size_t countAtStart;
};
