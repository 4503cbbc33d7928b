#include "EditorTestSupport.h"

#include <cstdlib>

namespace juce
{
    // JUCE's own message pump on Linux; runDispatchLoopUntil needs modal loops, which the product
    // does not enable.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

ScopedTemporaryHome::ScopedTemporaryHome()
    : home (juce::File::getSpecialLocation (juce::File::tempDirectory)
                .getNonexistentChildFile ("quillbeat-home", {}, false)),
      previousHome (juce::SystemStats::getEnvironmentVariable ("HOME", {}))
{
    home.createDirectory();
    setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
}

ScopedTemporaryHome::~ScopedTemporaryHome()
{
    setenv ("HOME", previousHome.toRawUTF8(), 1);
    home.deleteRecursively();
}

juce::File ScopedTemporaryHome::getSettingsFile() const
{
    return home.getChildFile (".config/Ombrevale/Quillbeat.settings");
}

void ScopedTemporaryHome::writeSettings (int width, int height) const
{
    const auto options = makeSettingsOptions();
    juce::PropertiesFile settings (editorSettingsFileLocation (options), options);
    settings.setValue ("editorWidth", width);
    settings.setValue ("editorHeight", height);
    settings.saveIfNeeded();
}

//==============================================================================
void EditorFixture::TearDown()
{
    if (editor != nullptr && editor->isOnDesktop())
        editor->removeFromDesktop();

    editor.reset();
}

QuillbeatAudioProcessorEditor& EditorFixture::makeEditor()
{
    editor.reset();
    editor = std::make_unique<QuillbeatAudioProcessorEditor> (processor);
    return *editor;
}

void EditorFixture::putOnDesktop()
{
    if (editor == nullptr)
        makeEditor();

    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    runMessageLoop (50);
}

juce::Image EditorFixture::renderEditor()
{
    return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
}

void EditorFixture::runMessageLoop (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}
