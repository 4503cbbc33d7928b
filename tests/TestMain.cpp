#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

namespace
{
    /** Where JUCE's assertions are logged (builds with JUCE_LOG_ASSERTIONS, such as the Debug
        build), this fails the test during which one was reported: an assertion is JUCE saying
        that it was misused, and the tests treat it as a fault. */
    class JuceAssertionWatch : public ::testing::EmptyTestEventListener,
                               private juce::Logger
    {
    public:
        JuceAssertionWatch()  { juce::Logger::setCurrentLogger (this); }
        ~JuceAssertionWatch() override { juce::Logger::setCurrentLogger (nullptr); }

        void OnTestEnd (const ::testing::TestInfo&) override
        {
            const juce::ScopedLock lock (messagesLock);

            if (! assertions.isEmpty())
                ADD_FAILURE() << "JUCE reported during this test:\n" << assertions.joinIntoString ("\n");

            assertions.clear();
        }

    private:
        void logMessage (const juce::String& message) override
        {
            juce::Logger::outputDebugString (message);

            if (message.startsWith ("JUCE Assertion failure"))
            {
                const juce::ScopedLock lock (messagesLock);
                assertions.add (message);
            }
        }

        juce::CriticalSection messagesLock;
        juce::StringArray assertions;
    };
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Components, fonts, the clipboard and plug-in hosting all need JUCE's message manager; the
    // tests run on its thread.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    auto* watch = new JuceAssertionWatch();
    ::testing::UnitTest::GetInstance()->listeners().Append (watch);
    const auto result = RUN_ALL_TESTS();
    delete ::testing::UnitTest::GetInstance()->listeners().Release (watch);
    return result;
}
