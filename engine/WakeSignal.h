#pragma once

#include <chrono>

#if defined(_WIN32)
// The Windows semaphore is a kernel handle, created in the source file.
#else
#include <semaphore.h>
#endif

// Wakes one waiting thread from a thread that must not block, the audio thread above all.
//
// juce::Thread::notify() signals a juce::WaitableEvent, which locks a std::mutex on the
// signalling side: the audio thread could wait there for the analyzer thread. A counting
// semaphore signals without a lock. On Linux it is a POSIX semaphore: sem_post() is an atomic
// increment that enters the kernel (a futex wake) only while a thread sleeps on it, and it never
// blocks. On Windows it is a kernel semaphore, whose ReleaseSemaphore() neither locks nor blocks.
// (std::atomic's wait and notify, futex-backed too, would serve as well but need C++20, and this
// project builds as C++17.)
//
// Every signal() lets one wait() return, so a wait can return for a signal given before it began:
// the waiting thread checks its condition again after each return.
//
// Waking a sleeping thread is still a system call for the signalling side (tens of microseconds
// on a virtual machine). A thread that knows when its work will be there can instead sleep until
// then with waitUntil(), so that nobody has to signal it in time: on Linux the time-out is kept
// to the microsecond (sem_clockwait on the monotonic clock, which std::chrono::steady_clock
// reads). Windows' waits time out on the system timer's tick (up to 15.6 ms late), too coarse
// for that: there hasPreciseTimeouts is false and callers signal instead.
//
// Threads: signal() from any thread, the audio thread included; wait() and waitUntil() from the
// one thread that sleeps on it; construction and destruction while nobody waits.
class WakeSignal
{
public:
    using Clock = std::chrono::steady_clock;

#if defined(_WIN32)
    static constexpr bool hasPreciseTimeouts = false;
#else
    static constexpr bool hasPreciseTimeouts = true;
#endif

    WakeSignal();
    ~WakeSignal();

    void signal() noexcept;
    void wait() noexcept;
    // Returns at a signal (true) or at the latest at the deadline (false).
    bool waitUntil (Clock::time_point deadline) noexcept;

    WakeSignal (const WakeSignal&) = delete;
    WakeSignal& operator= (const WakeSignal&) = delete;

private:
#if defined(_WIN32)
    void* semaphore = nullptr;
#else
    sem_t semaphore;
#endif
};
