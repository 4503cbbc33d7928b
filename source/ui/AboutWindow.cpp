#include "ui/PluginEditor.h"

#include "ui/AboutWindow.h"
#include "ui/EditorLayout.h"

#include "BinaryData.h"
#include "ui/SpaceFacts.h"

#include <cstdlib>

namespace
{
    /** Everything inside the About window: the product's name, build and maker notice, the space
        picture, and the space text of one day with buttons to step through the days. The layout
        is worked out from the size on every paint. */
    class QuillbeatAboutContent : public juce::Component
    {
    public:
        explicit QuillbeatAboutContent (juce::Image picture)
            : aboutImage (std::move (picture)),
              dayIndex (currentDayIndex())
        {
            addAndMakeVisible (previousButton);
            addAndMakeVisible (nextButton);

            previousButton.setButtonText ("< PREVIOUS");
            nextButton.setButtonText ("NEXT >");

            for (auto* button : { &previousButton, &nextButton })
            {
                button->setColour (juce::TextButton::buttonColourId, panelMid);
                button->setColour (juce::TextButton::buttonOnColourId, panelMid.brighter (0.08f));
                button->setColour (juce::TextButton::textColourOffId, accentMint);
                button->setColour (juce::TextButton::textColourOnId, accentMint);
            }

            previousButton.onClick = [this] { dayIndex = wrapDayIndex (dayIndex - 1); repaint(); };
            nextButton.onClick = [this] { dayIndex = wrapDayIndex (dayIndex + 1); repaint(); };
        }

        void paint (juce::Graphics& g) override
        {
            const auto width = getWidth();
            auto rest = getLocalBounds();

            const auto drawLine = [&g] (const juce::String& text, juce::Rectangle<int> area, float height,
                                        int style, juce::Colour colour)
            {
                g.setFont (makeFont (height, style));
                g.setColour (colour);
                g.drawFittedText (text, area, juce::Justification::centred, 1);
            };

            g.fillAll (backgroundDeep);

            {
                const auto header = rest.removeFromTop (118);
                auto inner = header.reduced (22, 12);
                drawLine ("QUILLBEAT", inner.removeFromTop (38), 29.0f, juce::Font::bold, accentMint);
                drawLine ("Build 0.1.9", inner.removeFromTop (26), 15.5f, juce::Font::bold,
                          textBright.withAlpha ((juce::uint8) 0xf0));
                drawLine ("Ombrevale Audio - free software under the GNU General Public License v3",
                          inner.removeFromTop (24), 14.5f, juce::Font::plain, textMuted);
            }

            if (aboutImage.isValid())
            {
                const auto pictureHeight = juce::roundToInt ((float) aboutImage.getHeight() * (float) width
                                                             / (float) aboutImage.getWidth());
                const auto band = rest.removeFromTop (pictureHeight);

                g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                g.drawImage (aboutImage, band.toFloat(), juce::RectanglePlacement::stretchToFit);
            }

            rest.removeFromTop (18);

            const auto& fact = factForDay (dayIndex);
            const auto accent = fact.isTheory ? accentViolet : accentTeal;
            const auto lineArea = [&rest] (int height) { return rest.removeFromTop (height).reduced (24, 0); };

            drawLine (fact.isTheory ? "SPACE THEORY OF THE DAY" : "SPACE FACT OF THE DAY", lineArea (34),
                      19.0f, juce::Font::bold, fact.isTheory ? accentViolet : accentAmber);
            drawLine ("DAY " + juce::String (dayIndex + 1) + " OF " + juce::String ((int) spaceFacts.size()),
                      lineArea (24), 12.5f, juce::Font::bold, textMuted.withAlpha ((juce::uint8) 0xe0));

            if (fact.isTheory)
                drawLine ("CONJECTULATIVE ZONE - speculative / unconfirmed idea", lineArea (24), 12.5f,
                          juce::Font::italic, accentViolet.withAlpha ((juce::uint8) 0xdb));
            else
                rest.removeFromTop (8);

            rest.removeFromTop (8);
            rest.removeFromBottom (52); // the buttons and their margin

            const auto box = rest.reduced (34, 8);
            g.setColour (panelMid.withAlpha ((juce::uint8) 0xad));
            g.fillRoundedRectangle (box.toFloat(), 10.0f);
            g.setColour (accent.withAlpha ((juce::uint8) 0x40));

            // The outline of a box squeezed to nothing would still be stroked as a line.
            if (! box.isEmpty())
                g.drawRoundedRectangle (box.toFloat().reduced (0.5f), 10.0f, 1.0f);

            g.setFont (makeFont (15.5f, juce::Font::plain));
            g.setColour (textBright.withAlpha ((juce::uint8) 0xf5));
            g.drawFittedText (fact.text, box.reduced (20, 14), juce::Justification::centred, 8, 0.8f);
        }

        void resized() override
        {
            auto area = getLocalBounds().reduced (24, 14);
            auto row = area.removeFromBottom (38);
            const auto buttonWidth = std::min (area.getWidth() / 3, 150);

            previousButton.setBounds (row.removeFromLeft (buttonWidth));
            nextButton.setBounds (row.removeFromRight (buttonWidth));
        }

    private:
        juce::Image aboutImage;
        int dayIndex;
        juce::TextButton previousButton;
        juce::TextButton nextButton;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillbeatAboutContent)
    };

    /** A desktop window of its own with the native title bar. Its close button only hides it; the
        owner deletes it later, outside the window's own call chain, through onClose. */
    class QuillbeatAboutWindow : public juce::DocumentWindow,
                                 private juce::Timer
    {
    public:
        QuillbeatAboutWindow (juce::Image picture, std::function<void()> onCloseToUse)
            : juce::DocumentWindow ("About Quillbeat", panelDark, juce::DocumentWindow::closeButton, false),
              onClose (std::move (onCloseToUse))
        {
            setUsingNativeTitleBar (true);
            setResizable (true, false);
            setResizeLimits (minimumWidth, minimumHeight, 1100, 980);

            // The window is placed and sized by its owner right after construction; the content
            // starts at the smallest size so that fitting the window to it never meets a zero size.
            auto content = createAboutContent (std::move (picture));
            content->setSize (minimumWidth, minimumHeight);
            setContentOwned (content.release(), true);

            // Added to the desktop only now, hidden: on Linux, changing the title bar or the
            // resizing of a window already on the desktop shows it at once, so the window
            // manager would place it before its owner has given it its size and place.
            addToDesktop();
        }

        /** Shows the window at the given place on the screen, in front.

            JUCE 7 on X11 rewrites a window's size hints, without its position, each time it
            handles a configure event of the window. When that happens after the window is mapped
            but before the window manager has read the hints, the manager places the window where
            it likes, as in a corner of the screen. So once the manager has framed the window,
            which is when JUCE learns the frame's size, a window that is not where it was put is
            put there again; moves after that are the user's and stand. */
        void showAt (juce::Rectangle<int> placeToShow)
        {
            placement = placeToShow;
            setBounds (placement);
            setVisible (true);
            toFront (true);

            placementDeadline = juce::Time::getMillisecondCounter() + 5000;
            startTimer (20);
        }

        void closeButtonPressed() override
        {
            setVisible (false);

            if (onClose)
                juce::MessageManager::callAsync (onClose);
        }

        std::function<void()> onClose;

    private:
        void timerCallback() override
        {
            auto* peer = getPeer();

            // Without a window manager the frame never becomes known, and nothing moves the window.
            if (peer == nullptr || juce::Time::getMillisecondCounter() > placementDeadline)
            {
                stopTimer();
                return;
            }

            const auto frame = peer->getFrameSizeIfPresent();

            if (! frame)
                return;

            stopTimer();

            // JUCE places a framed window by its client area, less the frame once it knows the
            // frame, so a window where it was put stands within two frame sizes of that place.
            const auto offset = getPosition() - placement.getPosition();

            if (std::abs (offset.x) > 2 * frame->getLeft() || std::abs (offset.y) > 2 * frame->getTop())
                setBounds (placement);
        }

        static constexpr int minimumWidth = 600, minimumHeight = 700;

        juce::Rectangle<int> placement;
        juce::uint32 placementDeadline = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillbeatAboutWindow)
    };

}

std::unique_ptr<juce::Component> createAboutContent (juce::Image picture)
{
    return std::make_unique<QuillbeatAboutContent> (std::move (picture));
}

juce::Rectangle<int> aboutWindowBounds (juce::Rectangle<int> editorScreenBounds,
                                        std::optional<juce::Rectangle<int>> workArea)
{
    const auto area = workArea.value_or (editorScreenBounds.expanded (40));

    const auto width = juce::jlimit (600, 820, area.getWidth() - 60);
    const auto height = juce::jlimit (700, 900, area.getHeight() - 60);
    const auto x = editorScreenBounds.getX() + editorScreenBounds.getWidth() / 2 - width / 2;
    const auto y = editorScreenBounds.getY() + editorScreenBounds.getHeight() / 2 - height / 2;

    // At least 20 pixels from the work area's edges, even if that makes the window smaller than
    // its own limits.
    const auto inner = area.reduced (20);
    return { clampLowerFirst (inner.getX(), inner.getX() + std::max (0, inner.getWidth() - width), x),
             clampLowerFirst (inner.getY(), inner.getY() + std::max (0, inner.getHeight() - height), y),
             std::min (width, inner.getWidth()),
             std::min (height, inner.getHeight()) };
}

void QuillbeatAudioProcessorEditor::showAboutWindow()
{
    if (aboutWindow != nullptr)
    {
        aboutWindow->setVisible (true);
        aboutWindow->toFront (true);
        return;
    }

    auto picture = juce::ImageCache::getFromMemory (BinaryData::quillbeat_about_space_png,
                                                    BinaryData::quillbeat_about_space_pngSize);

    // The window is deleted on a later turn of the message loop; by then the editor may be gone
    // too, and its destructor will already have deleted the window.
    auto window = std::make_unique<QuillbeatAboutWindow> (std::move (picture),
        [editor = juce::Component::SafePointer<QuillbeatAudioProcessorEditor> (this)]
        {
            if (editor != nullptr)
                editor->aboutWindow.reset();
        });

    const auto editorBounds = getScreenBounds();
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = displays.getDisplayForRect (editorBounds);

    if (display == nullptr)
        display = displays.getPrimaryDisplay();

    window->showAt (aboutWindowBounds (editorBounds, display != nullptr ? std::optional (display->userArea)
                                                                        : std::nullopt));
    aboutWindow = std::move (window);
}
