/*
 * Support for the editor tests: a temporary home directory for settings files, and a fixture that
 * owns an editor, puts it on the desktop and drives the real pointer and peer.
 * `putOnDesktopForMouse()` must run before `moveMouseTo` or `clickAt`, since both need a peer and
 * a known pointer position. The fixture stores the pointer position once, on the first mouse
 * setup, and `TearDown` puts it back after the editor is gone.
 */
#include "EditorTestSupport.h"

#include "MessageLoop.h"

#include <cstdlib>

// Points `HOME` at an empty directory under the system temp folder for the lifetime of the object,
// so settings are read from and written there.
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
    // `HOME` is restored before the directory is deleted, so nothing looks up settings in a
    // vanished folder.
    setenv ("HOME", previousHome.toRawUTF8(), 1);
    home.deleteRecursively();
}

juce::File ScopedTemporaryHome::getSettingsFile() const
{
    return home.getChildFile (".config/Ombrevale/Quillbeat.settings");
}

void ScopedTemporaryHome::writeSettings (int width, int height) const
{
    // Same options and location the editor uses, so the sizes written here are the ones it reads
    // back.
    const auto options = makeSettingsOptions();
    juce::PropertiesFile settings (editorSettingsFileLocation (options), options);
    settings.setValue ("editorWidth", width);
    settings.setValue ("editorHeight", height);
    settings.saveIfNeeded();
}

//==============================================================================
void EditorFixture::TearDown()
{
    // Taken off the desktop before it is destroyed, and the pointer is restored last, only if a
    // mouse test moved it.
    if (editor != nullptr && editor->isOnDesktop())
        editor->removeFromDesktop();

    editor.reset();

    if (pointerBeforeMouseFunctions.has_value())
        juce::Desktop::setMousePosition (*pointerBeforeMouseFunctions);
}

QuillbeatAudioProcessorEditor& EditorFixture::makeEditor()
{
    // The old editor is destroyed before the new one is constructed; plain assignment would build
    // the new one while the old still existed.
    editor.reset();
    editor = std::make_unique<QuillbeatAudioProcessorEditor> (processor);
    return *editor;
}

void EditorFixture::putOnDesktop()
{
    if (editor == nullptr)
        makeEditor();

    // Window at 40,40 with a title bar; 50 ms of message loop lets the peer appear.
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    editor->setVisible (true);
    runMessageLoop (50);
}

juce::Image EditorFixture::renderEditor()
{
    // Snapshot of the whole editor at scale 1, clipped to its bounds.
    return editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
}

void EditorFixture::runMessageLoop (int milliseconds)
{
    messageLoop::runFor (milliseconds);
}

bool EditorFixture::runMessageLoopUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    return messageLoop::runUntil (condition, timeoutMilliseconds);
}

//==============================================================================
juce::MouseEvent makeMouseEvent (juce::Component& component, juce::Point<int> position,
                                 juce::ModifierKeys modifiers)
{
    const auto now = juce::Time::getCurrentTime();

    // The event's component and original component are both `component`; mouse-down time and event
    // time are the same moment, with a click count of 1 and no long press.
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position.toFloat(), modifiers,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &component, &component, now,
                             position.toFloat(), now, 1, false);
}

void EditorFixture::putOnDesktopForMouse()
{
    /** Where the real pointer last reached the editor or one of its children. */
    struct PointerWatch final : juce::MouseListener
    {
        explicit PointerWatch (juce::Component& c) : editorComponent (c) {}

        void mouseEnter (const juce::MouseEvent& e) override { seen = e.getEventRelativeTo (&editorComponent).getPosition(); }
        void mouseMove (const juce::MouseEvent& e) override  { seen = e.getEventRelativeTo (&editorComponent).getPosition(); }

        juce::Component& editorComponent;
        std::optional<juce::Point<int>> seen;
    };

    // Stored only on the first call, so a second setup in one test does not overwrite the original
    // position.
    if (! pointerBeforeMouseFunctions.has_value())
        pointerBeforeMouseFunctions = juce::Desktop::getMousePosition();

    // Off the editor first, so that coming back is a movement the system reports.
    const auto screen = juce::Desktop::getInstance().getDisplays().getTotalBounds (true);
    // The last pixel of the combined display area serves as "away" from the editor.
    const auto away = screen.getBottomRight() - juce::Point<int> (1, 1);
    juce::Desktop::setMousePosition (away);

    putOnDesktop();

    PointerWatch watch (*editor);
    // `true` also catches entries and moves over child components, reported in editor coordinates.
    editor->addMouseListener (&watch, true);

    // The window manager may still move the window after it appears; until JUCE knows where it
    // lies, the pointer lands elsewhere than expected, and the pointer is sent again.
    const auto target = editor->getLocalBounds().getCentre();

    // Each retry jumps away and back to the editor centre, then gives the loop 20 ms to report it;
    // it succeeds only when the reported point equals the centre exactly.
    const auto placed = runMessageLoopUntil ([&]
    {
        if (watch.seen == target)
            return true;

        watch.seen.reset();
        juce::Desktop::setMousePosition (away);
        juce::Desktop::setMousePosition (editor->localPointToGlobal (target));
        runMessageLoop (20);
        return watch.seen == target;
    });

    editor->removeMouseListener (&watch);
    ASSERT_TRUE (placed) << "the pointer never reached the editor where JUCE placed it";
}

void EditorFixture::moveMouseTo (juce::Point<int> positionInEditor)
{
    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr) << "the editor is not on the desktop";

    // The real pointer goes there too: JUCE asks the system where the pointer is, for instance
    // when a button decides whether a release lies over it.
    juce::Desktop::setMousePosition (editor->localPointToGlobal (positionInEditor));
    // A move with no buttons held, with its position given in editor coordinates.
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, positionInEditor.toFloat(), {},
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                            juce::Time::currentTimeMillis());
}

void EditorFixture::clickAt (juce::Point<int> positionInEditor, juce::ModifierKeys buttons)
{
    moveMouseTo (positionInEditor);

    auto* peer = editor->getPeer();
    ASSERT_NE (peer, nullptr) << "the editor is not on the desktop";

    // Press with `buttons`, then release with none, both at the same point; two calls in quick
    // succession reach the editor as a double click.
    for (const auto& state : { buttons, juce::ModifierKeys() })
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, positionInEditor.toFloat(), state,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                juce::Time::currentTimeMillis());
}
