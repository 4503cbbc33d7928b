#include "EditorTestSupport.h"
#include "ColourAssertions.h"

#include "BinaryData.h"
#include "ui/AboutWindow.h"
#include "ui/QuillbeatLookAndFeel.h"
#include "ui/SpaceFacts.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>

//==============================================================================
// Placement

namespace
{
    struct PlacementCase
    {
        const char* description;
        juce::Rectangle<int> editor;
        std::optional<juce::Rectangle<int>> workArea;
        juce::Rectangle<int> expected;
    };

    std::ostream& operator<< (std::ostream& os, const PlacementCase& c) { return os << c.description; }

    class AboutWindowPlacement : public ::testing::TestWithParam<PlacementCase> {};

    using Area = juce::Rectangle<int>;

    const PlacementCase placementCases[] =
    {
        { "editor in the middle of a large work area: full size, centred on the editor",
          { 370, 90, 1180, 860 }, Area { 0, 0, 1920, 1040 }, { 550, 70, 820, 900 } },
        { "work area too short for the smallest height: cut to 20 px inside",
          { 100, 40, 1080, 600 }, Area { 0, 0, 1280, 680 }, { 230, 20, 820, 640 } },
        { "editor near the right edge: pulled back to 20 px inside",
          { 1500, 200, 1040, 620 }, Area { 0, 0, 1920, 1040 }, { 1080, 60, 820, 900 } },
        { "work area away from the origin: the margin is taken from its own edges",
          { 1930, 40, 1040, 620 }, Area { 1920, 30, 1280, 994 }, { 2040, 50, 820, 900 } },
        { "tiny work area: smaller than the window's own limits",
          { 10, 10, 400, 300 }, Area { 0, 0, 500, 600 }, { 20, 20, 460, 560 } },
        { "no display: the editor grown by 40 px is the work area",
          { 100, 100, 1040, 620 }, std::nullopt, { 210, 80, 820, 660 } },
    };
}

TEST_P (AboutWindowPlacement, SizeCentreAndMargin)
{
    const auto& c = GetParam();
    EXPECT_EQ (aboutWindowBounds (c.editor, c.workArea), c.expected);
}

INSTANTIATE_TEST_SUITE_P (AboutWindow, AboutWindowPlacement, ::testing::ValuesIn (placementCases));

//==============================================================================
// Drawing checks shared by the window and content tests

namespace
{
    constexpr int daysInYear = 365;
    constexpr int factDay = 0, theoryDay = 6;

    const juce::String makerNotice = "Ombrevale Audio - free software under the GNU General Public License v3";

    juce::Image snapshot (juce::Component& content)
    {
        return content.createComponentSnapshot (content.getLocalBounds(), true, 1.0f);
    }

    using Drawing = std::function<void (juce::Graphics&)>;

    Drawing textLine (const juce::String& text, juce::Rectangle<int> area, float fontHeight, int style,
                      juce::Colour colour)
    {
        return [=] (juce::Graphics& g)
        {
            g.setFont (makeFont (fontHeight, style));
            g.setColour (colour);
            g.drawFittedText (text, area, juce::Justification::centred, 1);
        };
    }

    /** The entry's text on its box, at the box's place. */
    Drawing entryText (const juce::String& text, juce::Rectangle<int> box)
    {
        return [=] (juce::Graphics& g)
        {
            g.setColour (panelMid.withAlpha ((juce::uint8) 0xad));
            g.fillRoundedRectangle (box.toFloat(), 10.0f);
            g.setFont (makeFont (15.5f, juce::Font::plain));
            g.setColour (textBright.withAlpha ((juce::uint8) 0xf5));
            g.drawFittedText (text, box.reduced (20, 14), juce::Justification::centred, 8, 0.8f);
        };
    }

    juce::Image aboutPicture()
    {
        return juce::ImageCache::getFromMemory (BinaryData::quillbeat_about_space_png,
                                                BinaryData::quillbeat_about_space_pngSize);
    }

    Drawing picture (juce::Rectangle<int> band)
    {
        return [=] (juce::Graphics& g)
        {
            g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
            g.drawImage (aboutPicture(), band.toFloat(), juce::RectanglePlacement::stretchToFit);
        };
    }

    /** Whether the rendered image holds, inside the area, exactly what the drawing gives on the
        background: the same text in the same font, colour and place, or the same picture. The
        reference is drawn with the same renderer, so the pixels must match exactly; a drawing that
        leaves the area blank is refused, so that a check can never pass on nothing. */
    ::testing::AssertionResult drawsInside (const juce::Image& rendered, juce::Rectangle<int> area,
                                            const Drawing& drawing)
    {
        juce::Image expected (juce::Image::ARGB, rendered.getWidth(), rendered.getHeight(), true);

        {
            juce::Graphics g (expected);
            g.fillAll (backgroundDeep);
            drawing (g);
        }

        int differing = 0, drawn = 0;
        juce::String first;

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
            {
                const auto want = expected.getPixelAt (x, y), got = rendered.getPixelAt (x, y);

                if (want != backgroundDeep)
                    ++drawn;

                if (want != got && differing++ == 0)
                    first << "(" << x << ", " << y << ") is " << got.toDisplayString (true) << " not "
                          << want.toDisplayString (true);
            }

        if (drawn == 0)
            return ::testing::AssertionFailure() << "the reference draws nothing in " << area.toString();

        if (differing > 0)
            return ::testing::AssertionFailure() << differing << " pixels differ in " << area.toString()
                                                 << ", first " << first;

        return ::testing::AssertionSuccess();
    }

    /** Whether every pixel of the area is the plain background. */
    ::testing::AssertionResult isBackground (const juce::Image& rendered, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (rendered.getPixelAt (x, y) != backgroundDeep)
                    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is "
                                                         << rendered.getPixelAt (x, y).toDisplayString (true);

        return ::testing::AssertionSuccess();
    }

    juce::String dayLineText (int index)
    {
        return "DAY " + juce::String (index + 1) + " OF " + juce::String (daysInYear);
    }

    /** The heading and day line of a day at a content width of 820, with the heading's top edge
        given; the lines are compared within the given columns only. */
    void expectHeadingAndDay (const juce::Image& image, int index, int headingTop,
                              juce::Range<int> columns = { 24, 796 })
    {
        const auto isTheory = factForDay (index).isTheory;
        const juce::Rectangle<int> heading (24, headingTop, 772, 34), dayLine (24, headingTop + 34, 772, 24);
        const auto within = [columns] (juce::Rectangle<int> r)
        {
            return r.getIntersection ({ columns.getStart(), r.getY(), columns.getLength(), r.getHeight() });
        };

        EXPECT_TRUE (drawsInside (image, within (heading),
                                  textLine (isTheory ? "SPACE THEORY OF THE DAY" : "SPACE FACT OF THE DAY",
                                            heading, 19.0f, juce::Font::bold, isTheory ? accentViolet : accentAmber)))
            << "heading of day index " << index;

        EXPECT_TRUE (drawsInside (image, within (dayLine),
                                  textLine (dayLineText (index), dayLine, 12.5f, juce::Font::bold,
                                            textMuted.withAlpha ((juce::uint8) 0xe0))))
            << "day line of day index " << index;
    }
}

//==============================================================================
// The window, opened through the editor

namespace
{
    class AboutWindowTest : public EditorFixture
    {
    protected:
        /** Opens the window as a right click on the maker label does, and notes the day it shows. */
        juce::DocumentWindow& openAboutWindow()
        {
            if (editor == nullptr)
                putOnDesktop();

            Access::showAboutWindow (*editor);
            auto* window = Access::aboutWindow (*editor);

            if (window == nullptr)
                throw std::runtime_error ("no About window");

            shownDay = currentDayIndex();
            return *window;
        }

        juce::Component& content()
        {
            return *Access::aboutWindow (*editor)->getContentComponent();
        }

        juce::TextButton& button (const juce::String& text)
        {
            for (auto* child : content().getChildren())
                if (auto* b = dynamic_cast<juce::TextButton*> (child); b != nullptr && b->getButtonText() == text)
                    return *b;

            throw std::runtime_error ("no button " + text.toStdString());
        }

        /** The content drawn at the given size. The size is set right before drawing, so that a
            late move or resize from the window manager cannot come in between. */
        juce::Image contentSnapshot (int width, int height)
        {
            content().setSize (width, height);
            return snapshot (content());
        }

        juce::TextButton& previousButton() { return button ("< PREVIOUS"); }
        juce::TextButton& nextButton()     { return button ("NEXT >"); }

        /** Clicks the button as the user would, the given number of times, and waits until every
            click has been handled. */
        void press (juce::Button& target, int times)
        {
            struct ClickCounter : juce::Button::Listener
            {
                void buttonClicked (juce::Button*) override { ++clicks; }
                int clicks = 0;
            } counter;

            target.addListener (&counter);

            for (int i = 0; i < times; ++i)
                target.triggerClick();

            const auto handled = runMessageLoopUntil ([&] { return counter.clicks >= times; });
            target.removeListener (&counter);
            ASSERT_TRUE (handled) << counter.clicks << " of " << times << " clicks handled";
        }

        /** Steps the shown day to the index with the buttons, the shorter way round. */
        void goToDay (int index)
        {
            const auto forward = wrapDayIndex (index - shownDay);

            if (forward <= daysInYear - forward)
                press (nextButton(), forward);
            else
                press (previousButton(), daysInYear - forward);

            shownDay = index;
        }

        int shownDay = -1;
    };
}

TEST_F (AboutWindowTest, OpensAsADesktopWindowOfItsOwnPlacedForTheDisplay)
{
    // The editor sits inside a host's window, as a plug-in editor does, so that its place on the
    // screen differs from its place in its parent.
    makeEditor();
    juce::Component hostWindow;
    hostWindow.setBounds (60, 50, editor->getWidth() + 40, editor->getHeight() + 30);
    hostWindow.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (40, 30);
    hostWindow.addToDesktop (juce::ComponentPeer::windowHasTitleBar);
    hostWindow.setVisible (true);
    runMessageLoop (50);

    auto& window = openAboutWindow();

    EXPECT_TRUE (window.isOnDesktop());
    EXPECT_EQ (window.getParentComponent(), nullptr);
    EXPECT_EQ (window.getName(), "About Quillbeat");
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_EQ (window.getBackgroundColour(), panelDark);
    EXPECT_FALSE (window.isAlwaysOnTop());
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isShowing());

    ASSERT_NE (window.getPeer(), nullptr);
    const auto styleFlags = window.getPeer()->getStyleFlags();
    EXPECT_NE (styleFlags & juce::ComponentPeer::windowHasCloseButton, 0);
    EXPECT_EQ (styleFlags & juce::ComponentPeer::windowHasMinimiseButton, 0);
    EXPECT_EQ (styleFlags & juce::ComponentPeer::windowHasMaximiseButton, 0);
    EXPECT_NE (styleFlags & juce::ComponentPeer::windowIsResizable, 0);

    for (auto* child : window.getChildren())
        EXPECT_EQ (dynamic_cast<juce::ResizableCornerComponent*> (child), nullptr) << "no corner resizer";

    ASSERT_NE (window.getConstrainer(), nullptr);
    EXPECT_EQ (window.getConstrainer()->getMinimumWidth(), 600);
    EXPECT_EQ (window.getConstrainer()->getMaximumWidth(), 1100);
    EXPECT_EQ (window.getConstrainer()->getMinimumHeight(), 700);
    EXPECT_EQ (window.getConstrainer()->getMaximumHeight(), 980);

    const auto editorBounds = editor->getScreenBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForRect (editorBounds);
    ASSERT_NE (display, nullptr);
    EXPECT_EQ (window.getBounds(), aboutWindowBounds (editorBounds, display->userArea));

    // With the native title bar the content is the whole window.
    ASSERT_NE (window.getContentComponent(), nullptr);
    EXPECT_EQ (window.getContentComponent()->getBounds(), window.getLocalBounds());
}

TEST_F (AboutWindowTest, PutBackWhereItBelongsWhenPlacedElsewhereBeforeItWasFramed)
{
    // A window manager that places the window where it likes before it has framed it (as it does
    // when JUCE has rewritten the window's size hints without their position) is stood in for by a
    // move to the corner right after opening. Once framed, the window goes back to its place; a
    // move after that, as the user's, stands.
    auto& window = openAboutWindow();
    const auto place = window.getBounds();
    window.setTopLeftPosition (0, 0);

    const auto isFramed = [&window] { return window.getPeer() != nullptr && window.getPeer()->getFrameSizeIfPresent(); };
    ASSERT_TRUE (runMessageLoopUntil (isFramed)) << "the window manager never framed the window";

    const auto frame = *window.getPeer()->getFrameSizeIfPresent();
    const auto isNear = [&window, frame] (juce::Point<int> wanted)
    {
        const auto offset = window.getPosition() - wanted;
        return std::abs (offset.x) <= 2 * frame.getLeft() && std::abs (offset.y) <= 2 * frame.getTop();
    };

    EXPECT_TRUE (runMessageLoopUntil ([&] { return isNear (place.getPosition()); }, 5000))
        << "stands at " << window.getPosition().toString() << ", put at " << place.getPosition().toString();
    EXPECT_EQ (window.getBounds().getWidth(), place.getWidth());
    EXPECT_EQ (window.getBounds().getHeight(), place.getHeight());

    const juce::Point<int> moved (place.getX() - 300, place.getY() + 40);
    window.setTopLeftPosition (moved);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return isNear (moved); }, 5000));
    runMessageLoop (300);
    EXPECT_TRUE (isNear (moved)) << "a later move was undone: " << window.getPosition().toString();
}

TEST_F (AboutWindowTest, OpeningAgainKeepsTheOneWindowAndItsDay)
{
    auto& window = openAboutWindow();
    const juce::Component::SafePointer<juce::Component> first (&window);
    press (nextButton(), 1);

    Access::showAboutWindow (*editor);

    EXPECT_NE (first.getComponent(), nullptr);
    EXPECT_EQ (Access::aboutWindow (*editor), &window);
    EXPECT_TRUE (window.isVisible());
    expectHeadingAndDay (contentSnapshot (820, 900), wrapDayIndex (shownDay + 1), 594);
}

TEST_F (AboutWindowTest, CloseHidesAtOnceDeletesOnALaterTurnAndReopensOnToday)
{
    auto& window = openAboutWindow();
    press (nextButton(), 1);
    const juce::Component::SafePointer<juce::Component> closed (&window);

    window.closeButtonPressed();

    EXPECT_FALSE (window.isVisible());
    EXPECT_EQ (Access::aboutWindow (*editor), &window) << "still owned until the deferred call";

    ASSERT_TRUE (runMessageLoopUntil ([this] { return Access::aboutWindow (*editor) == nullptr; }));
    EXPECT_EQ (closed.getComponent(), nullptr) << "the window is deleted, not only forgotten";

    auto& reopened = openAboutWindow();
    EXPECT_TRUE (reopened.isVisible());
    expectHeadingAndDay (contentSnapshot (820, 900), currentDayIndex(), 594);
}

TEST_F (AboutWindowTest, EditorDestroyedFirstTakesTheWindowWithIt)
{
    // Once with the window open, once closed with its deletion still queued: the queued call must
    // then find the editor gone and do nothing.
    for (const auto closeFirst : { false, true })
    {
        SCOPED_TRACE (closeFirst ? "closed first" : "open");

        makeEditor();
        auto& window = openAboutWindow();
        const juce::Component::SafePointer<juce::Component> aboutWindow (&window);

        if (closeFirst)
            window.closeButtonPressed();

        editor.reset();
        EXPECT_EQ (aboutWindow.getComponent(), nullptr);

        runMessageLoop (200);

        for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
            EXPECT_NE (juce::Desktop::getInstance().getComponent (i)->getName(), "About Quillbeat");
    }
}

//==============================================================================
// The content: buttons, day stepping and drawing

namespace
{
    struct DayCase
    {
        int index;
        juce::Rectangle<int> textBox;   // at 820 x 900
    };

    std::ostream& operator<< (std::ostream& os, const DayCase& c) { return os << "day index " << c.index; }

    class AboutDayDrawing : public AboutWindowTest,
                            public ::testing::WithParamInterface<DayCase> {};

    const DayCase dayCases[] =
    {
        { factDay,   { 34, 676, 752, 164 } },
        { theoryDay, { 34, 692, 752, 148 } },
    };
}

TEST_F (AboutWindowTest, ButtonsSitInTheBottomCorners)
{
    openAboutWindow();
    content().setSize (820, 900);

    EXPECT_EQ (previousButton().getBounds(), juce::Rectangle<int> (24, 848, 150, 38));
    EXPECT_EQ (nextButton().getBounds(), juce::Rectangle<int> (646, 848, 150, 38));
}

TEST_F (AboutWindowTest, StepsWrapAroundTheYear)
{
    openAboutWindow();
    goToDay (0);
    expectHeadingAndDay (contentSnapshot (820, 900), 0, 594);

    press (previousButton(), 1);
    const auto last = contentSnapshot (820, 900);
    expectHeadingAndDay (last, 364, 594);
    EXPECT_TRUE (drawsInside (last, { 54, 690, 712, 136 }, entryText (factForDay (364).text, { 34, 676, 752, 164 })));

    press (nextButton(), 1);
    expectHeadingAndDay (contentSnapshot (820, 900), 0, 594);
}

TEST_P (AboutDayDrawing, HeaderPictureHeadingAndTextBox)
{
    const auto& c = GetParam();
    const auto& entry = factForDay (c.index);
    const auto accent = entry.isTheory ? accentViolet : accentTeal;

    openAboutWindow();
    goToDay (c.index);
    const auto image = contentSnapshot (820, 900);

    // Header band.
    EXPECT_TRUE (drawsInside (image, { 22, 12, 776, 38 },
                              textLine ("QUILLBEAT", { 22, 12, 776, 38 }, 29.0f, juce::Font::bold, accentMint)));
    EXPECT_TRUE (drawsInside (image, { 22, 50, 776, 26 },
                              textLine ("Build 0.1.9", { 22, 50, 776, 26 }, 15.5f, juce::Font::bold,
                                        textBright.withAlpha ((juce::uint8) 0xf0))));
    EXPECT_TRUE (drawsInside (image, { 22, 76, 776, 24 },
                              textLine (makerNotice, { 22, 76, 776, 24 }, 14.5f, juce::Font::plain, textMuted)));
    EXPECT_LE (makeFont (14.5f, juce::Font::plain).getStringWidthFloat (makerNotice), (float) (600 - 44))
        << "the maker notice fits its line unsqueezed, even in the narrowest window";
    EXPECT_TRUE (isBackground (image, { 0, 0, 820, 12 }));
    EXPECT_TRUE (isBackground (image, { 0, 100, 820, 18 }));

    // The picture fills its band exactly, and the gap below it is background.
    EXPECT_TRUE (drawsInside (image, { 0, 118, 820, 458 }, picture ({ 0, 118, 820, 458 })));
    EXPECT_TRUE (isBackground (image, { 0, 576, 820, 18 }));

    expectHeadingAndDay (image, c.index, 594);

    if (entry.isTheory)
    {
        EXPECT_TRUE (drawsInside (image, { 24, 652, 772, 24 },
                                  textLine ("CONJECTULATIVE ZONE - speculative / unconfirmed idea", { 24, 652, 772, 24 },
                                            12.5f, juce::Font::italic, accentViolet.withAlpha ((juce::uint8) 0xdb))));
    }

    // Nothing between the last line and the text box.
    const auto lastLineBottom = entry.isTheory ? 676 : 652;
    EXPECT_TRUE (isBackground (image, { 0, lastLineBottom, 820, c.textBox.getY() - lastLineBottom }));

    // The text box: its fill, its outline along every edge, and nothing just outside it.
    const auto box = c.textBox;
    const auto fill = backgroundDeep.overlaidWith (panelMid.withAlpha ((juce::uint8) 0xad));
    const auto outline = fill.overlaidWith (accent.withAlpha ((juce::uint8) 0x40));

    EXPECT_TRUE (nearColour (image.getPixelAt (box.getX() + 6, box.getCentreY()), fill)) << "fill";
    EXPECT_TRUE (nearColour (image.getPixelAt (box.getX(), box.getCentreY()), outline)) << "left edge";
    EXPECT_TRUE (nearColour (image.getPixelAt (box.getRight() - 1, box.getCentreY()), outline)) << "right edge";
    EXPECT_TRUE (nearColour (image.getPixelAt (box.getCentreX(), box.getY()), outline)) << "top edge";
    EXPECT_TRUE (nearColour (image.getPixelAt (box.getCentreX(), box.getBottom() - 1), outline)) << "bottom edge";
    EXPECT_EQ (image.getPixelAt (box.getX() - 1, box.getCentreY()), backgroundDeep);
    EXPECT_EQ (image.getPixelAt (box.getRight(), box.getCentreY()), backgroundDeep);
    EXPECT_EQ (image.getPixelAt (box.getCentreX(), box.getY() - 1), backgroundDeep);
    EXPECT_EQ (image.getPixelAt (box.getCentreX(), box.getBottom()), backgroundDeep);

    EXPECT_TRUE (drawsInside (image, box.reduced (20, 14), entryText (entry.text, box)));
}

INSTANTIATE_TEST_SUITE_P (AboutWindow, AboutDayDrawing, ::testing::ValuesIn (dayCases));

TEST_P (AboutDayDrawing, SmallestHeightLeavesNoTextBox)
{
    const auto& c = GetParam();

    openAboutWindow();
    goToDay (c.index);
    const auto image = contentSnapshot (820, 700);

    // The picture still takes its full band, and the buttons move up with the bottom edge, over
    // the ends of the day line.
    EXPECT_EQ (previousButton().getBounds(), juce::Rectangle<int> (24, 648, 150, 38));
    EXPECT_EQ (nextButton().getBounds(), juce::Rectangle<int> (646, 648, 150, 38));
    expectHeadingAndDay (image, c.index, 594, { 174, 646 });

    // Between the buttons, below the last line, there is nothing but background: no fill and no
    // outline of an empty box.
    const auto lastLineBottom = factForDay (c.index).isTheory ? 676 : 652;
    EXPECT_TRUE (isBackground (image, { 174, lastLineBottom, 472, 700 - lastLineBottom }));
}

TEST (AboutContent, InvalidPictureLeavesOutTheBand)
{
    auto content = createAboutContent (juce::Image());
    content->setSize (820, 900);
    const auto image = snapshot (*content);

    EXPECT_TRUE (isBackground (image, { 0, 100, 820, 36 }));
    expectHeadingAndDay (image, currentDayIndex(), 136);
}
