#pragma once

#include <cstddef>

/** Counts heap allocations and lock acquisitions made by the current thread while it is alive.
    The test binary replaces the global allocation functions and the pthread lock functions with
    counting ones, so whatever allocates or locks on this thread is seen, JUCE's code included. */
class AllocationAndLockProbe
{
public:
    AllocationAndLockProbe();
    ~AllocationAndLockProbe();

    std::size_t allocations() const;
    std::size_t locks() const;

    AllocationAndLockProbe (const AllocationAndLockProbe&) = delete;
    AllocationAndLockProbe& operator= (const AllocationAndLockProbe&) = delete;

private:
    std::size_t allocationsAtStart, locksAtStart;
};
