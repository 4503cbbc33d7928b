/*
 * Counts the heap allocations and pthread lock calls made by one thread while an
 * AllocationAndLockProbe lives. Every global operator new goes through allocate or
 * allocateAligned, and each lock function below is defined here, counts, and then forwards to the
 * next definition found by dlsym. Counting happens only while the thread is armed. A probe notes
 * both counters when built and arms the thread, allocations() and locks() report how much each has
 * grown since, and destruction disarms.
 */
#include "AllocationAndLockProbe.h"

#include <dlfcn.h>
#include <pthread.h>

#include <cstdlib>
#include <new>

namespace
{
    // Thread-local, so only the probe's own thread is counted and other threads' allocations and
    // locks never show.
    thread_local bool armed = false;
    thread_local std::size_t allocationCount = 0;
    thread_local std::size_t lockCount = 0;

    void* allocate (std::size_t size)
    {
        if (armed)
            ++allocationCount;

        // A zero-byte request is turned into one byte, so that new still gets a block of its own
        // from malloc.
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* allocateAligned (std::size_t size, std::align_val_t alignment)
    {
        if (armed)
            ++allocationCount;

        const auto align = static_cast<std::size_t> (alignment);

        // aligned_alloc wants a size that is a multiple of the alignment: 40 bytes at alignment 32
        // gives (40 + 31) / 32 * 32 = 64.
        if (auto* p = std::aligned_alloc (align, (size + align - 1) / align * align))
            return p;

        throw std::bad_alloc();
    }

    void countLock()
    {
        if (armed)
            ++lockCount;
    }

    template <typename Fn>
    Fn nextSymbol (const char* name)
    {
        // RTLD_NEXT looks past this binary, so the pointer reaches the library's own lock function
        // and not the counting one.
        return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
    }
}

AllocationAndLockProbe::AllocationAndLockProbe()
    : allocationsAtStart (allocationCount), locksAtStart (lockCount)
{
    armed = true;
}

AllocationAndLockProbe::~AllocationAndLockProbe()
{
    armed = false;
}

std::size_t AllocationAndLockProbe::allocations() const { return allocationCount - allocationsAtStart; }
std::size_t AllocationAndLockProbe::locks() const       { return lockCount - locksAtStart; }

void* operator new (std::size_t size)                                      { return allocate (size); }
void* operator new[] (std::size_t size)                                    { return allocate (size); }
// The nothrow forms catch bad_alloc and return nullptr in its place.
void* operator new (std::size_t size, const std::nothrow_t&) noexcept      { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept    { try { return allocate (size); } catch (...) { return nullptr; } }
void* operator new (std::size_t size, std::align_val_t a)                  { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a)                { return allocateAligned (size, a); }
// Every delete form uses free, which matches both malloc and aligned_alloc above.
void operator delete (void* p) noexcept                                    { std::free (p); }
void operator delete[] (void* p) noexcept                                  { std::free (p); }
void operator delete (void* p, std::size_t) noexcept                       { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept                     { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept                  { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept                { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept     { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept   { std::free (p); }

extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        static const auto next = nextSymbol<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
        countLock();
        return next (m);
    }

    int pthread_mutex_trylock (pthread_mutex_t* m)
    {
        static const auto next = nextSymbol<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock");
        countLock();
        return next (m);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        static const auto next = nextSymbol<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
        countLock();
        return next (l);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        static const auto next = nextSymbol<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");
        countLock();
        return next (l);
    }

    int pthread_spin_lock (pthread_spinlock_t* l)
    {
        static const auto next = nextSymbol<int (*) (pthread_spinlock_t*)> ("pthread_spin_lock");
        countLock();
        return next (l);
    }
}
