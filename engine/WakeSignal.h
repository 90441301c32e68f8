#pragma once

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
// Threads: signal() from any thread, the audio thread included; wait() from the one thread that
// sleeps on it; construction and destruction while nobody waits.
class WakeSignal
{
public:
    WakeSignal();
    ~WakeSignal();

    void signal() noexcept;
    void wait() noexcept;

    WakeSignal (const WakeSignal&) = delete;
    WakeSignal& operator= (const WakeSignal&) = delete;

private:
#if defined(_WIN32)
    void* semaphore = nullptr;
#else
    sem_t semaphore;
#endif
};
