#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <X11/Xlib.h>

#include <cstdio>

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

namespace
{
    /** Xlib's default error handler ends the process on any X error. A desktop program or plug-in
        host installs its own that reports and goes on, since an error can be the harmless result
        of a race, such as asking about a window that another client has just destroyed. JUCE
        installs one only in its standalone applications; the tests play the host, so they do
        the same. */
    int reportXError (Display* display, XErrorEvent* event)
    {
        char text[128] = {};
        XGetErrorText (display, event->error_code, text, (int) sizeof (text));
        std::fprintf (stderr, "X error ignored: %s (request %d.%d, resource 0x%lx)\n",
                      text, (int) event->request_code, (int) event->minor_code, event->resourceid);
        return 0;
    }
}

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    XSetErrorHandler (reportXError);

    // Components, fonts, the clipboard and plug-in hosting all need JUCE's message manager; the
    // tests run on its thread.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;

    auto* watch = new JuceAssertionWatch();
    ::testing::UnitTest::GetInstance()->listeners().Append (watch);
    const auto result = RUN_ALL_TESTS();
    delete ::testing::UnitTest::GetInstance()->listeners().Release (watch);
    return result;
}
