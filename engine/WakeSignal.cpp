/*
 * Implements WakeSignal on a Windows kernel semaphore or a POSIX unnamed semaphore; each signal
 * raises the count and each wait takes one, sleeping while it is zero.
 */
#include "engine/WakeSignal.h"

#if defined(_WIN32)

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <climits>

// The semaphore starts at zero with a LONG_MAX ceiling, so signals accumulate.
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

#else

#include <cerrno>

WakeSignal::WakeSignal()
{
    // pshared 0 keeps it private to this process, and the count starts at zero.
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

#endif
