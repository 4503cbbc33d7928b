/*
 * Tests the tooltips over the timing table's header. HeaderTooltipRegion is first checked on its
 * own. The editor's single tooltip label is then checked for its size and placement, with hovers
 * either sent straight to a region or made as real pointer movement through the fixture. Every
 * fixture test builds its editor with makeEditor inside a temporary home. The tests that move or
 * click must call putOnDesktopForMouse first.
 */
#include "EditorTestSupport.h"

#include <optional>
#include <vector>

namespace
{
    using Editor = QuillbeatAudioProcessorEditor;
    using Access = QuillbeatEditorTestAccess;
    using Rect = juce::Rectangle<int>;

    // The buttons that clickAt presses and then releases at each point.
    const juce::ModifierKeys leftButton (juce::ModifierKeys::leftButtonModifier);

    /** The mouse entering a region, delivered straight to the region. */
    void hover (HeaderTooltipRegion& region)
    {
        // Goes around the desktop and the pointer, so it also works on an editor that was never
        // put on screen; the position is the region's centre in its own coordinates.
        region.mouseEnter (makeMouseEvent (region, region.getLocalBounds().getCentre()));
    }

    // Uses the bounds in the parent's coordinates; the mouse tests pass these points to
    // moveMouseTo and clickAt as positions in the editor.
    juce::Point<int> centreOf (const juce::Component& c) { return c.getBounds().getCentre(); }

    // A named fixture, so these tests get EditorFixture's home, processor and editor.
    class HeaderTooltips : public EditorFixture {};
}

//==============================================================================
TEST (HeaderTooltipRegion, ReportsTheMouseAndIgnoresItWithoutCallbacks)
{
    HeaderTooltipRegion region;
    region.setBounds (0, 0, 100, 30);
    const auto event = makeMouseEvent (region, { 10, 10 });

    // No callbacks are set yet, so the mouse handlers must do nothing here rather than throw.
    EXPECT_NO_THROW (region.mouseEnter (event));
    EXPECT_NO_THROW (region.mouseMove (event));
    EXPECT_NO_THROW (region.mouseExit (event));

    std::vector<juce::String> calls;
    // Records whether the callback got this region itself, which tells a correct hover apart from
    // one that names another region.
    region.onHover = [&] (HeaderTooltipRegion& hovered) { calls.push_back (&hovered == &region ? "hover" : "hover elsewhere"); };
    region.onExit = [&] { calls.push_back ("exit"); };

    region.mouseEnter (event);
    region.mouseMove (event);
    region.mouseMove (event);
    region.mouseExit (event);

    // Every enter and every move reports a hover, so two moves give three hovers, and the one exit
    // gives one "exit".
    EXPECT_EQ (calls, (std::vector<juce::String> { "hover", "hover", "hover", "exit" }));
}

//==============================================================================
TEST_F (HeaderTooltips, WidthFollowsTheNumberOfCharacters)
{
    struct Case { juce::String text; int width; };

    // The expected widths fit 7 pixels per character plus 34, held between 170 and 340. Worked: 25
    // characters give 209, 15 give 139 (raised to 170), and 44 give 342 (cut to 340).
    const Case cases[] = {
        { "x",                                                   170 },
        { "Are YOU normal?",                                     170 },  // 139, raised
        { "Equivalent BPM: 80.00 BPM",                           209 },
        { "A standard day contains 86,400 seconds.",             307 },
        { juce::String::repeatedString ("a", 43),                335 },
        { juce::String::repeatedString ("a", 44),                340 },
        { juce::String::repeatedString ("a", 200),               340 },
        { juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xa9"), 20), 174 },  // characters, not bytes
    };

    auto& e = makeEditor();
    auto& region = Access::normalHeaderRegion (e);
    const auto& label = Access::tooltipLabel (e);

    // Only the text changes between cases, and each hover sizes the label again from the region's
    // current text.
    for (const auto& c : cases)
    {
        region.tooltipText = c.text;
        hover (region);

        EXPECT_TRUE (label.isVisible()) << c.text;
        EXPECT_EQ (label.getText(), c.text);
        EXPECT_EQ (label.getWidth(), c.width) << c.text;
        // The height is 30 whatever the text's length.
        EXPECT_EQ (label.getHeight(), 30) << c.text;
    }
}

TEST_F (HeaderTooltips, PlacedUnderOrOverItsRegionInsideTheEditor)
{
    struct Case
    {
        const char* what;
        int editorWidth, editorHeight;
        // An accessor, so each case can pick its region from the new editor it builds.
        HeaderTooltipRegion& (*region) (Editor&);
        // When set, replaces the bounds that the layout gave the region.
        std::optional<Rect> movedTo;
        Rect expected;
    };

    // At 1180 x 860 the table panel ends at 804, so a region leaves room under it while its
    // bottom is at most 767.
    const Case cases[] = {
        { "NORMAL",                                  1180, 860, &Access::normalHeaderRegion,  {},                             { 227, 402, 170, 30 } },
        { "DOTTED",                                  1180, 860, &Access::dottedHeaderRegion,  {},                             { 478, 402, 209, 30 } },
        { "TRIPLET",                                 1180, 860, &Access::tripletHeaderRegion, {},                             { 745, 402, 216, 30 } },
        { "SECONDS, moved left to end inside",       1180, 860, &Access::secondsHeaderRegion, {},                             { 865, 402, 307, 30 } },
        { "just enough room under the region",       1180, 860, &Access::normalHeaderRegion,  Rect (177, 729, 270, 38),       { 227, 770, 170, 30 } },
        { "one pixel short: over the region",        1180, 860, &Access::normalHeaderRegion,  Rect (177, 730, 270, 38),       { 227, 697, 170, 30 } },
        { "short editor: over the header",           1180, 400, &Access::normalHeaderRegion,  {},                             { 227, 285, 170, 30 } },
        { "held at the top-left inset",              1180, 860, &Access::normalHeaderRegion,  Rect (0, 20, 20, 780),          { 8, 8, 170, 30 } },
        { "held at the bottom-right inset",          1180, 860, &Access::normalHeaderRegion,  Rect (1170, 858, 10, 2),        { 1002, 822, 170, 30 } },
        { "editor narrower than the tooltip",        100,  60,  &Access::normalHeaderRegion,  Rect (0, 0, 10, 10),            { 8, 8, 170, 30 } },
    };

    // makeEditor runs for each case and setSize lays the editor out at the case's size, so a
    // movedTo from an earlier case does not carry over.
    for (const auto& c : cases)
    {
        auto& e = makeEditor();
        e.setSize (c.editorWidth, c.editorHeight);
        auto& region = c.region (e);

        // Applied after setSize, so the layout does not undo it before the hover.
        if (c.movedTo)
            region.setBounds (*c.movedTo);

        hover (region);

        const auto& label = Access::tooltipLabel (e);
        EXPECT_TRUE (label.isVisible()) << c.what;
        EXPECT_EQ (label.getText(), region.tooltipText) << c.what;
        // The tooltip is centred under the region with a 3-pixel gap, e.g. for (177, 729, 270,
        // 38): x = 177 + (270 - 170) / 2 = 227 and y = 767 + 3 = 770. If there is no room, it goes
        // over: 730 - 3 - 30 = 697. It is held 8 pixels inside the editor: 1180 - 8 - 170 = 1002,
        // 860 - 8 - 30 = 822, and SECONDS ends at 865 + 307 = 1172.
        EXPECT_EQ (label.getBounds(), c.expected) << c.what;
    }
}

TEST_F (HeaderTooltips, EmptyTextShowsNothingAndLeavesAShownTooltipAlone)
{
    auto& e = makeEditor();
    const auto& label = Access::tooltipLabel (e);
    auto& dotted = Access::dottedHeaderRegion (e);

    dotted.tooltipText = {};
    hover (dotted);
    EXPECT_FALSE (label.isVisible());
    EXPECT_TRUE (label.getText().isEmpty());

    // Shows a tooltip, so the next step can check that an empty region leaves it alone.
    hover (Access::normalHeaderRegion (e));
    const auto shown = label.getBounds();

    hover (dotted);
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getText(), "Are YOU normal?");
    // Hovering the empty DOTTED region kept NORMAL's text and bounds.
    EXPECT_EQ (label.getBounds(), shown);
}

//==============================================================================
TEST_F (HeaderTooltips, FollowTheMouseAcrossTheHeader)
{
    auto& e = makeEditor();
    // Needed before moveMouseTo, which moves the real pointer.
    putOnDesktopForMouse();

    const auto& label = Access::tooltipLabel (e);
    const auto& dotted = Access::dottedHeaderRegion (e);

    moveMouseTo (centreOf (Access::normalHeaderRegion (e)));
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getText(), "Are YOU normal?");
    EXPECT_EQ (label.getBounds(), Rect (227, 402, 170, 30));

    // Straight into the next region: it shows there with its own text.
    moveMouseTo (centreOf (dotted));
    EXPECT_TRUE (label.isVisible());
    EXPECT_EQ (label.getText(), "Equivalent BPM: 80.00 BPM");
    EXPECT_EQ (label.getBounds(), Rect (478, 402, 209, 30));

    // The tempo changes under a still mouse; the new text shows at the next movement.
    processor.parameters.getParameter ("useHost")->setValueNotifyingHost (0.0f);
    auto* manual = processor.parameters.getParameter ("manualBpm");
    manual->setValueNotifyingHost (manual->convertTo0to1 (97.5f));
    // Refreshes the editor as its timer would; the text shown under the still mouse stays as it
    // was.
    Access::timerCallback (e);
    EXPECT_EQ (label.getText(), "Equivalent BPM: 80.00 BPM");

    // Stays inside DOTTED; the move sends a hover again, which reads the new tempo. 65.00 is two
    // thirds of 97.5.
    moveMouseTo (centreOf (dotted) + juce::Point<int> (5, 0));
    EXPECT_EQ (label.getText(), "Equivalent BPM: 65.00 BPM");

    // Onto the table's body, off every region, so the region's exit hides the label.
    moveMouseTo (centreOf (Access::timingTable (e)));
    EXPECT_FALSE (label.isVisible()) << "still shown after the mouse left the header";
}

TEST_F (HeaderTooltips, RegionsTakeThePressesOnTheirHeaderCells)
{
    auto& e = makeEditor();
    putOnDesktopForMouse();

    auto& header = Access::timingTable (e).getHeader();

    for (auto* region : { &Access::normalHeaderRegion (e), &Access::dottedHeaderRegion (e),
                          &Access::tripletHeaderRegion (e), &Access::secondsHeaderRegion (e) })
        clickAt (centreOf (*region), leftButton);

    // 0 means no column is sorted, so every covered cell's click went to its region.
    EXPECT_EQ (header.getSortColumnId(), 0) << "a covered header cell took a click";

    // The NOTE VALUE cell has no region over it: a click there sorts by it.
    clickAt ({ Access::timingTable (e).getX() + 20, centreOf (Access::normalHeaderRegion (e)).y }, leftButton);
    // Column id 1 is NOTE VALUE, the only header cell with no region over it.
    EXPECT_EQ (header.getSortColumnId(), 1);
}

TEST_F (HeaderTooltips, NoneInTheChartView)
{
    auto& e = makeEditor();
    putOnDesktopForMouse();

    const auto& label = Access::tooltipLabel (e);
    auto& normal = Access::normalHeaderRegion (e);
    const auto spot = centreOf (normal);

    moveMouseTo (spot);
    ASSERT_TRUE (label.isVisible());

    // The switch itself hides the tooltip, without any mouse movement.
    Access::toggleChartView (e);
    EXPECT_FALSE (label.isVisible()) << "the switch left the tooltip on screen";

    moveMouseTo (spot + juce::Point<int> (3, 0));
    EXPECT_FALSE (label.isVisible());

    // The region's own callback still runs in the chart view, but the editor ignores it.
    hover (normal);
    EXPECT_FALSE (label.isVisible()) << "a region's own callback showed a tooltip in the chart view";

    Access::toggleChartView (e);
    EXPECT_FALSE (label.isVisible()) << "shown again before the mouse moved";

    // Once back in the table view, a move over the same spot shows the tooltip again.
    moveMouseTo (spot);
    EXPECT_TRUE (label.isVisible());
}
