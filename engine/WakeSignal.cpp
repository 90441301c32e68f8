#include "engine/WakeSignal.h"

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <climits>

WakeSignal::WakeSignal()
    : semaphore (CreateSemaphoreW (nullptr, 0, LONG_MAX, nullptr))
{
}

WakeSignal::~WakeSignal()
{
    if (semaphore != nullptr)
        CloseHandle (semaphore);
}

void WakeSignal::signal() noexcept
{
    ReleaseSemaphore (semaphore, 1, nullptr);
}

void WakeSignal::wait() noexcept
{
    WaitForSingleObject (semaphore, INFINITE);
}

bool WakeSignal::waitUntil (Clock::time_point deadline) noexcept
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds> (deadline - Clock::now()).count();
    const auto timeoutMs = (DWORD) std::clamp<long long> (left, 0, INFINITE - 1);
    return WaitForSingleObject (semaphore, timeoutMs) == WAIT_OBJECT_0;
}

#else

#include <cerrno>
#include <ctime>

WakeSignal::WakeSignal()
{
    sem_init (&semaphore, 0, 0);
}

WakeSignal::~WakeSignal()
{
    sem_destroy (&semaphore);
}

void WakeSignal::signal() noexcept
{
    sem_post (&semaphore);
}

void WakeSignal::wait() noexcept
{
    // A signal delivered to this thread interrupts the wait without a post; wait again.
    while (sem_wait (&semaphore) != 0 && errno == EINTR)
    {
    }
}

bool WakeSignal::waitUntil (Clock::time_point deadline) noexcept
{
    const auto sinceEpoch = std::chrono::duration_cast<std::chrono::nanoseconds> (deadline.time_since_epoch()).count();
    timespec until{};
    until.tv_sec = (time_t) (sinceEpoch / 1000000000);
    until.tv_nsec = (long) (sinceEpoch % 1000000000);

    while (sem_clockwait (&semaphore, CLOCK_MONOTONIC, &until) != 0)
        if (errno != EINTR)
            return false;

    return true;
}

#endif
