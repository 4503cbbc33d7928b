#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace juce
{
    // JUCE's own message pump on Linux; runDispatchLoopUntil needs modal loops, which neither
    // the product nor the test host enables.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

/** Running JUCE's message loop from a test, which also drives timers, asynchronous calls and
    window events. */
namespace messageLoop
{
    /** Runs the loop until the condition holds or the time-out passes; tells whether the
        condition came to hold. */
    inline bool runUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

        while (! condition())
        {
            if (juce::Time::getMillisecondCounter() >= end)
                return false;

            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);
        }

        return true;
    }

    /** Runs the loop for about the given time. */
    inline void runFor (int milliseconds)
    {
        runUntil ([] { return false; }, milliseconds);
    }
}
