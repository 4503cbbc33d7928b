/*
 * Checks how the editor picks its first size, lays out its children at any size, and remembers a
 * size. The free functions firstEditorSize and editorSizeFromProperty are tested from tables of
 * inputs. The fixture tests build an editor on the processor, resize it, and read the laid-out
 * rectangles through the test access class. A remembered size lives in two places, the processor's
 * parameter tree and the editor's settings object, and the helpers at the top read each place back
 * (plus the file on disk) so the tests can compare them. Sizes are only recorded while the editor
 * is showing, which several tests rely on.
 */
#include "EditorTestSupport.h"

#include "ui/EditorLayout.h"

#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace
{
    using Editor = QuillbeatAudioProcessorEditor;
    using Access = QuillbeatEditorTestAccess;
    using Rect = juce::Rectangle<int>;

    // These are the values a property saturates to when it converts beyond the range of int, as in
    // the double and infinity cases below.
    constexpr auto intMax = std::numeric_limits<int>::max();
    constexpr auto intMin = std::numeric_limits<int>::min();

    /** The size that the settings file on disk holds, read afresh; nothing when there is no file
        or it lacks one of the two keys. */
    std::optional<juce::Point<int>> sizeOnDisk (const ScopedTemporaryHome& home)
    {
        // A second PropertiesFile is built from the path rather than asking the editor, so the
        // answer shows what really reached the disk and not what is still pending in memory.
        const auto file = home.getSettingsFile();

        if (! file.existsAsFile())
            return std::nullopt;

        juce::PropertiesFile settings (file, makeSettingsOptions());

        // Both keys must be present. One key alone yields nothing rather than a half-read size.
        if (! settings.containsKey ("editorWidth") || ! settings.containsKey ("editorHeight"))
            return std::nullopt;

        return juce::Point<int> (settings.getIntValue ("editorWidth"), settings.getIntValue ("editorHeight"));
    }

    /** The size in the processor's parameter tree; nothing when either property is missing. */
    std::optional<juce::Point<int>> sizeInTree (const QuillbeatAudioProcessor& processor)
    {
        const auto& state = processor.parameters.state;

        if (! state.hasProperty ("editorWidth") || ! state.hasProperty ("editorHeight"))
            return std::nullopt;

        // The properties are vars, and the int casts convert whatever type they hold.
        return juce::Point<int> ((int) state.getProperty ("editorWidth"), (int) state.getProperty ("editorHeight"));
    }

    /** The size the editor's settings object holds in memory; nothing when it lacks a key. */
    std::optional<juce::Point<int>> sizeInSettings (Editor& editor)
    {
        auto* settings = Access::settingsFile (editor);

        // A null settings object reads as nothing, just as a missing key does.
        if (settings == nullptr || ! settings->containsKey ("editorWidth") || ! settings->containsKey ("editorHeight"))
            return std::nullopt;

        return juce::Point<int> (settings->getIntValue ("editorWidth"), settings->getIntValue ("editorHeight"));
    }

    /** Every rectangle the layout produces: the nine areas and the bounds of the children. */
    struct NamedBounds
    {
        // This name is streamed into failure messages so a mismatched rectangle can be told apart
        // from the rest.
        const char* name;
        // This is a plain function pointer. The lambdas below capture nothing, so each converts to
        // one.
        Rect (*get) (Editor&);
    };

    // WorkedExampleAtTheDefaultSize pairs its expected rectangles with these entries by index, and
    // its list takes its length from this array's size of 29. Adding or moving an entry means
    // changing that list in the same place.
    const std::array<NamedBounds, 29> everyLaidOutRectangle {{
        { "bannerArea",          [] (Editor& e) { return Access::bannerArea (e); } },
        { "controlsArea",        [] (Editor& e) { return Access::controlsArea (e); } },
        { "brandCardArea",       [] (Editor& e) { return Access::brandCardArea (e); } },
        { "bpmCardArea",         [] (Editor& e) { return Access::bpmCardArea (e); } },
        { "sourceCardArea",      [] (Editor& e) { return Access::sourceCardArea (e); } },
        { "manualCardArea",      [] (Editor& e) { return Access::manualCardArea (e); } },
        { "copyCardArea",        [] (Editor& e) { return Access::copyCardArea (e); } },
        { "tableArea",           [] (Editor& e) { return Access::tableArea (e); } },
        { "statusArea",          [] (Editor& e) { return Access::statusArea (e); } },
        { "logo",                [] (Editor& e) { return Access::logo (e).getBounds(); } },
        { "brandTitleLabel",     [] (Editor& e) { return Access::brandTitleLabel (e).getBounds(); } },
        { "brandSubtitleLabel",  [] (Editor& e) { return Access::brandSubtitleLabel (e).getBounds(); } },
        { "bpmCaptionLabel",     [] (Editor& e) { return Access::bpmCaptionLabel (e).getBounds(); } },
        { "bpmValueLabel",       [] (Editor& e) { return Access::bpmValueLabel (e).getBounds(); } },
        { "bpmUnitLabel",        [] (Editor& e) { return Access::bpmUnitLabel (e).getBounds(); } },
        { "sourceCaptionLabel",  [] (Editor& e) { return Access::sourceCaptionLabel (e).getBounds(); } },
        { "modeLabel",           [] (Editor& e) { return Access::modeLabel (e).getBounds(); } },
        { "useHostToggle",       [] (Editor& e) { return Access::useHostToggle (e).getBounds(); } },
        { "manualCaptionLabel",  [] (Editor& e) { return Access::manualCaptionLabel (e).getBounds(); } },
        { "manualBpmSlider",     [] (Editor& e) { return Access::manualBpmSlider (e).getBounds(); } },
        { "copyButton",          [] (Editor& e) { return Access::copyButton (e).getBounds(); } },
        { "timingTable",         [] (Editor& e) { return Access::timingTable (e).getBounds(); } },
        { "noteChartTable",      [] (Editor& e) { return Access::noteChartTable (e).getBounds(); } },
        { "makerLabel",          [] (Editor& e) { return Access::makerLabel (e).getBounds(); } },
        { "statusLabel",         [] (Editor& e) { return Access::statusLabel (e).getBounds(); } },
        { "versionLabel",        [] (Editor& e) { return Access::versionLabel (e).getBounds(); } },
        { "normalHeaderRegion",  [] (Editor& e) { return Access::normalHeaderRegion (e).getBounds(); } },
        { "dottedHeaderRegion",  [] (Editor& e) { return Access::dottedHeaderRegion (e).getBounds(); } },
        { "tripletHeaderRegion", [] (Editor& e) { return Access::tripletHeaderRegion (e).getBounds(); } },
    }};

    // The seconds header region has its own helper and is not in the table above, so the
    // default-size and tiny-size walks over the table do not include it.
    Rect secondsRegionBounds (Editor& e) { return Access::secondsHeaderRegion (e).getBounds(); }

    template <size_t numColumns>
    std::array<int, numColumns> columnWidths (juce::TableListBox& table)
    {
        std::array<int, numColumns> widths {};

        // Header column IDs start at 1, so entry i holds the width of column i + 1. The template
        // size sets how many columns are read: 5 for the timing table, 10 for the chart.
        for (size_t i = 0; i < numColumns; ++i)
            widths[i] = table.getHeader().getColumnWidth ((int) i + 1);

        return widths;
    }

    // Gives the TEST_F cases below their own suite name. The home, processor, editor and helpers
    // they use come from EditorFixture.
    class EditorLayout : public EditorFixture {};
}

//==============================================================================
TEST (FirstEditorSize, TreeBeforeSettingsFileWithinLimitsAndDisplay)
{
    struct Case
    {
        const char* what;
        // A missing tree property is an empty optional, and each dimension may be present without
        // the other.
        std::optional<int> treeWidth, treeHeight;
        int settingsWidth, settingsHeight;
        // This is the primary display's user-area height, or nothing when there is no display. The
        // height cap is this minus 70, e.g. 930 - 70 = 860 and 800 - 70 = 730.
        std::optional<int> userAreaHeight;
        int width, height;
    };

    // The limits are 1040 to 1600 wide and 620 to 1250 high. The floor of 620 wins over the
    // display cap, so 689 - 70 = 619 still gives 620. A display of 1400 gives 1330, above 1250, so
    // the limit rules. A tree size outside the limits is clamped like any other: 2000 x 300
    // becomes 1600 x 620.
    const Case cases[] = {
        { "defaults on a tall enough display",           {}, {},     1180, 860,  930,  1180, 860 },
        { "display 800 high caps the height at 730",     {}, {},     1180, 860,  800,  1180, 730 },
        { "display 690 high leaves exactly 620",         {}, {},     1180, 860,  690,  1180, 620 },
        { "display 689 high: no less than 620",          {}, {},     1180, 860,  689,  1180, 620 },
        { "display 1400 high: the limit 1250 rules",     {}, {},     1180, 1300, 1400, 1180, 1250 },
        { "tree 2000 x 300 held within the limits",      2000, 300,  1180, 860,  1080, 1600, 620 },
        { "settings file alone",                         {}, {},     1300, 700,  1080, 1300, 700 },
        { "tree wins over the settings file",            1200, 900,  1300, 700,  1080, 1200, 900 },
        { "each tree property on its own",               1250, {},   1300, 700,  1080, 1250, 700 },
        { "settings file below the limits",              {}, {},     900, 500,   1080, 1040, 620 },
        { "no primary display: only the limits",         {}, {},     1700, 1300, {},   1600, 1250 },
    };

    // Turns a test size into the optional var that firstEditorSize takes for a tree property. An
    // empty optional means the tree lacks that property.
    const auto stored = [] (std::optional<int> size) -> std::optional<juce::var>
    {
        if (size.has_value())
            return juce::var (*size);

        return std::nullopt;
    };

    for (const auto& c : cases)
    {
        // The case name goes into the failure message so a failing row can be found.
        EXPECT_EQ (firstEditorSize (stored (c.treeWidth), stored (c.treeHeight), c.settingsWidth, c.settingsHeight,
                                    c.userAreaHeight),
                   juce::Point<int> (c.width, c.height)) << c.what;
    }
}

TEST (FirstEditorSize, SizePropertiesOfAnyType)
{
    // What a size property of each type turns into. The settings file holds 1180 x 860, the
    // fallback when a property counts as absent; there is no display, so 1250 caps the height.
    struct Case
    {
        const char* what;
        juce::var value;
        int asInt, width, height;
    };

    juce::MemoryBlock binary;
    // This var holds a memory block, and the cases expect it to read as 0 like the empty var.
    binary.append ("\x4c\x04\x00\x00", 4);

    // asInt is editorSizeFromProperty's result with 777 as the fallback. width and height are what
    // firstEditorSize gives with the value in both tree properties. Below the limits the result is
    // raised to 1040 x 620, above them it is lowered to 1600 x 1250, and among these cases only
    // NaN falls back to the settings file's 1180 x 860.
    const Case cases[] = {
        { "int",                      1100,                                        1100,   1100, 1100 },
        { "int64",                    (juce::int64) 1100,                          1100,   1100, 1100 },
        { "numeric string",           "1100",                                      1100,   1100, 1100 },
        { "non-numeric string: 0",    "abc",                                       0,      1040, 620 },
        { "string read up to the e",  "1e12",                                      1,      1040, 620 },
        { "bool true: 1",             true,                                        1,      1040, 620 },
        { "double truncated",         1100.75,                                     1100,   1100, 1100 },
        { "negative double",          -1100.75,                                    -1100,  1040, 620 },
        { "double beyond int",        1.0e12,                                      intMax, 1600, 1250 },
        { "-1e300",                   -1.0e300,                                    intMin, 1040, 620 },
        { "infinity",                 std::numeric_limits<double>::infinity(),     intMax, 1600, 1250 },
        { "minus infinity",           -std::numeric_limits<double>::infinity(),    intMin, 1040, 620 },
        { "NaN counts as absent",     std::numeric_limits<double>::quiet_NaN(),    777,    1180, 860 },
        { "empty var: 0",             juce::var(),                                 0,      1040, 620 },
        { "binary: 0",                juce::var (binary),                          0,      1040, 620 },
    };

    for (const auto& c : cases)
    {
        // The fallback 777 only appears when the value counts as absent, as NaN does here.
        EXPECT_EQ (editorSizeFromProperty (c.value, 777), c.asInt) << c.what;

        // The same var serves as width and height, and there is no display, so only the limits and
        // the settings file take part.
        EXPECT_EQ (firstEditorSize (c.value, c.value, 1180, 860, std::nullopt), juce::Point<int> (c.width, c.height))
            << c.what;
    }
}

TEST_F (EditorLayout, OpensAtTheSizeFromTheTreeAndTheSettingsFile)
{
    // This test needs a real primary display, because the expected height cap is taken from it.
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    // This is the cap the cases expect: the user area's height, rounded, less 70.
    const auto heightCap = juce::roundToInt (display->userArea.getHeight()) - 70;
    // The display must lie in a narrow band for the cases to differ. A cap below 700 would also
    // cut the first case's 700, and a cap of 1200 or more would leave the second case's 1200
    // uncapped.
    ASSERT_GE (heightCap, 700) << "the test display is too small";
    ASSERT_LT (heightCap, 1200) << "the test display is too large to show its height cap";

    // Only the tree's width is set, so the height must come from the settings file.
    struct Case { int settingsWidth, settingsHeight, treeWidth, width, height; };

    // The width from the tree, the height from the settings file, under the display's cap.
    const Case cases[] = {
        { 1300, 700,  1250, 1250, 700 },
        { 1300, 1200, 1100, 1100, heightCap },
    };

    for (const auto& c : cases)
    {
        // Written before the editor is made, so the new editor finds it when it opens.
        home.writeSettings (c.settingsWidth, c.settingsHeight);
        // This property stays set after the case ends, and the next case overwrites it.
        processor.parameters.state.setProperty ("editorWidth", c.treeWidth, nullptr);

        auto& e = makeEditor();

        EXPECT_EQ (e.getWidth(), c.width);
        EXPECT_EQ (e.getHeight(), c.height);
        // The banner keeps 18 pixels on each side, so its width shows that layout ran at the first
        // size.
        EXPECT_EQ (Access::bannerArea (e).getWidth(), c.width - 36) << "the first size is laid out";
    }
}

TEST_F (EditorLayout, RestoredStateWithOddSizeAttributesOpensWithinTheLimits)
{
    // width and height are raw attribute text, and the expected values are after conversion and
    // clamping.
    struct Case { const char* width; const char* height; int expectedWidth, expectedHeight; };

    // Restored attributes are strings, read as far as they are digits.
    const Case cases[] = {
        { "abc",    "1e12", 1040, 620 },
        { "1300.9", "-5",   1300, 620 },
        { "",       "900",  1040, 900 },
    };

    // A missing property would fall back to this 1300 x 700. Results that differ from it show the
    // attribute was read: the empty width reads as 0 and is raised to 1040 rather than falling
    // back to 1300.
    home.writeSettings (1300, 700);

    for (const auto& c : cases)
    {
        // The size attributes sit on the root PARAMETERS element, beside the two parameters.
        const auto text = juce::String ("<PARAMETERS editorWidth=\"") + c.width + "\" editorHeight=\"" + c.height
                        + "\"><PARAM id=\"useHost\" value=\"1\"/><PARAM id=\"manualBpm\" value=\"120\"/></PARAMETERS>";
        juce::MemoryBlock blob;
        // Packed with copyXmlToBinary, the format that AudioProcessor::getXmlFromBinary reads
        // back.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), blob);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        // The attribute comes back as the same string, which proves the restore happened before
        // the editor is made.
        ASSERT_EQ (processor.parameters.state.getProperty ("editorWidth").toString(), c.width) << "state not restored";

        auto& e = makeEditor();
        EXPECT_EQ (e.getWidth(), c.expectedWidth) << c.width << " x " << c.height;
        EXPECT_EQ (e.getHeight(), c.expectedHeight) << c.width << " x " << c.height;
    }
}

//==============================================================================
TEST_F (EditorLayout, WorkedExampleAtTheDefaultSize)
{
    auto& e = makeEditor();
    // Every number below is worked out for 1180 x 860, so the test stops if the editor opens at
    // another size.
    ASSERT_EQ (e.getBounds(), Rect (0, 0, 1180, 860));

    // The banner runs from 18 to 196, and the controls start 14 lower at 210 and are 132 high. The
    // table starts 18 below them at 360, and the 32-high status bar ends at 842 = 860 - 18, which
    // leaves 444 for the table. Cards sit 8 pixels inside the controls with gaps of 7 (26 + 252 +
    // 7 = 285), the tables sit 1 pixel inside the table area, and the NORMAL region starts after
    // the first column at 19 + 158 = 177.
    const std::array<Rect, everyLaidOutRectangle.size()> expected {{
        { 18, 18, 1144, 178 },   // bannerArea
        { 18, 210, 1144, 132 },  // controlsArea
        { 26, 218, 252, 116 },   // brandCardArea
        { 285, 218, 190, 116 },  // bpmCardArea
        { 482, 218, 190, 116 },  // sourceCardArea
        { 679, 218, 326, 116 },  // manualCardArea
        { 1012, 218, 142, 116 }, // copyCardArea
        { 18, 360, 1144, 444 },  // tableArea
        { 18, 810, 1144, 32 },   // statusArea
        { 36, 228, 86, 96 },     // logo
        { 127, 251, 141, 28 },   // brandTitleLabel
        { 127, 279, 141, 22 },   // brandSubtitleLabel
        { 300, 230, 160, 22 },   // bpmCaptionLabel
        { 300, 252, 120, 62 },   // bpmValueLabel
        { 420, 266, 40, 62 },    // bpmUnitLabel
        { 497, 230, 160, 22 },   // sourceCaptionLabel
        { 497, 252, 160, 31 },   // modeLabel
        { 497, 287, 160, 28 },   // useHostToggle
        { 694, 230, 296, 23 },   // manualCaptionLabel
        { 694, 270, 296, 34 },   // manualBpmSlider
        { 1022, 235, 122, 82 },  // copyButton
        { 19, 361, 1142, 442 },  // timingTable
        { 19, 361, 1142, 442 },  // noteChartTable
        { 18, 810, 230, 32 },    // makerLabel
        { 248, 810, 836, 32 },   // statusLabel
        { 1084, 810, 78, 32 },   // versionLabel
        { 177, 361, 270, 38 },   // normalHeaderRegion
        { 447, 361, 270, 38 },   // dottedHeaderRegion
        { 717, 361, 272, 38 },   // tripletHeaderRegion
    }};

    // Pairs are compared by index, so a failure names the rectangle through its table entry.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (everyLaidOutRectangle[i].get (e), expected[i]) << everyLaidOutRectangle[i].name;

    // The seconds region follows the triplet one at 717 + 272 = 989 and takes the last column's
    // width of 158.
    EXPECT_EQ (secondsRegionBounds (e), Rect (989, 361, 158, 38));

    auto& timing = Access::timingTable (e);
    auto& chart = Access::noteChartTable (e);
    EXPECT_EQ (timing.getRowHeight(), 42);
    // The scroll bar steps by exactly one row: 42 pixels here and 34 for the chart.
    EXPECT_EQ (timing.getVerticalScrollBar().getSingleStepSize(), 42.0);
    // At this size both tables' columns add up to 1128: 158 + 270 + 270 + 272 + 158, and 90 + 8 ×
    // 115 + 118.
    EXPECT_EQ (columnWidths<5> (timing), (std::array<int, 5> { 158, 270, 270, 272, 158 }));
    EXPECT_EQ (chart.getRowHeight(), 34);
    EXPECT_EQ (chart.getVerticalScrollBar().getSingleStepSize(), 34.0);
    EXPECT_EQ (columnWidths<10> (chart), (std::array<int, 10> { 90, 115, 115, 115, 115, 115, 115, 115, 115, 118 }));
}

TEST_F (EditorLayout, SmallestAndLargestSizes)
{
    // Each case is one expected layout at an end of the resize limits.
    struct Case
    {
        int width, height;
        Rect banner, controls, copyCard, copyButton;
        int manualCardWidth;
        Rect table, status;
        int timingRowHeight;
        std::array<int, 5> timingWidths;
        int chartRowHeight;
        std::array<int, 10> chartWidths;
    };

    // At 1040 x 620 the controls shrink to 108 with gaps of 6 and 7, and the status bar to 26,
    // matching the lowest band in HeightSwitchesAt700And740And820. The manual card takes the whole
    // width change from the default: 326 - 140 = 186 here and 326 + 420 = 746 at 1600.
    const Case cases[] = {
        // The rows overflow, so the columns leave 12 pixels for the scroll bar.
        { 1040, 620, { 18, 18, 1004, 178 }, { 18, 202, 1004, 108 }, { 872, 210, 142, 92 }, { 882, 219, 122, 74 }, 186,
          { 18, 317, 1004, 257 }, { 18, 576, 1004, 26 },
          42, { 138, 237, 237, 238, 138 },
          34, { 79, 101, 101, 101, 101, 101, 101, 101, 101, 101 } },
        // Everything fits; the chart asks for 100, eight times 162 and 164, and each octave
        // column stops at its maximum of 150.
        { 1600, 1250, { 18, 18, 1564, 178 }, { 18, 210, 1564, 132 }, { 1432, 218, 142, 116 }, { 1442, 235, 122, 82 }, 746,
          { 18, 360, 1564, 834 }, { 18, 1200, 1564, 32 },
          62, { 218, 374, 374, 376, 218 },
          48, { 100, 150, 150, 150, 150, 150, 150, 150, 150, 150 } },
    };

    // One editor serves both cases, and each setSize lays it out afresh.
    auto& e = makeEditor();

    for (const auto& c : cases)
    {
        e.setSize (c.width, c.height);
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));

        EXPECT_EQ (Access::bannerArea (e), c.banner);
        EXPECT_EQ (Access::controlsArea (e), c.controls);
        EXPECT_EQ (Access::copyCardArea (e), c.copyCard);
        EXPECT_EQ (Access::copyButton (e).getBounds(), c.copyButton);
        EXPECT_EQ (Access::manualCardArea (e).getWidth(), c.manualCardWidth);
        EXPECT_EQ (Access::tableArea (e), c.table);
        EXPECT_EQ (Access::statusArea (e), c.status);

        auto& timing = Access::timingTable (e);
        auto& chart = Access::noteChartTable (e);
        EXPECT_EQ (timing.getRowHeight(), c.timingRowHeight);
        EXPECT_EQ (columnWidths<5> (timing), c.timingWidths);
        EXPECT_EQ (chart.getRowHeight(), c.chartRowHeight);
        EXPECT_EQ (columnWidths<10> (chart), c.chartWidths);

        // The regions follow the header cells NORMAL to SECONDS.
        const std::array<HeaderTooltipRegion*, 4> regions { &Access::normalHeaderRegion (e), &Access::dottedHeaderRegion (e),
                                                            &Access::tripletHeaderRegion (e), &Access::secondsHeaderRegion (e) };
        // The NORMAL region starts after the first column. Each region is as wide as its column,
        // the next begins where it ends, and the header is 38 high at both sizes.
        auto x = timing.getX() + c.timingWidths[0];

        for (size_t i = 0; i < regions.size(); ++i)
        {
            EXPECT_EQ (regions[i]->getBounds(), Rect (x, timing.getY(), c.timingWidths[i + 1], 38));
            x += c.timingWidths[i + 1];
        }
    }
}

TEST_F (EditorLayout, ResizeInTheChartViewMovesTheRegionsButKeepsThemHidden)
{
    auto& e = makeEditor();
    const std::array<HeaderTooltipRegion*, 4> regions { &Access::normalHeaderRegion (e), &Access::dottedHeaderRegion (e),
                                                        &Access::tripletHeaderRegion (e), &Access::secondsHeaderRegion (e) };
    // These are the four regions at 1600 x 1250. The timing table starts at 19, so NORMAL begins
    // at 19 + 218 = 237, and the widths follow the largest-size columns in
    // SmallestAndLargestSizes.
    const std::array<Rect, 4> atLargestSize { Rect (237, 361, 374, 38), Rect (611, 361, 374, 38),
                                              Rect (985, 361, 376, 38), Rect (1361, 361, 218, 38) };

    // The chart view is switched on before the resize, so the layout must still move regions that
    // are not shown.
    Access::toggleChartView (e);
    e.setSize (1600, 1250);

    for (size_t i = 0; i < regions.size(); ++i)
    {
        EXPECT_EQ (regions[i]->getBounds(), atLargestSize[i]);
        EXPECT_FALSE (regions[i]->isVisible());
    }

    // Back in the timing view, a resize leaves all four regions visible again.
    Access::toggleChartView (e);
    e.setSize (1180, 860);

    for (auto* region : regions)
        EXPECT_TRUE (region->isVisible());
}

TEST_F (EditorLayout, HeightSwitchesAt700And740And820)
{
    struct Case
    {
        int height;
        int gapUnderBanner, controlsHeight, gapUnderControls, copyInset, gapAboveStatus, statusHeight;
    };

    // Each pair of rows sits on either side of one switch. Below 700 only the status strip changes
    // (gap 2, height 26). From 740 the gaps, controls and copy inset grow, and from 820 they reach
    // the default-size values.
    const Case cases[] = {
        { 699, 6, 108, 7, 9, 2, 26 },
        { 700, 6, 108, 7, 9, 6, 32 },
        { 739, 6, 108, 7, 9, 6, 32 },
        { 740, 9, 118, 11, 12, 6, 32 },
        { 819, 9, 118, 11, 12, 6, 32 },
        { 820, 14, 132, 18, 17, 6, 32 },
    };

    auto& e = makeEditor();

    for (const auto& c : cases)
    {
        e.setSize (1180, c.height);
        SCOPED_TRACE (c.height);

        const auto banner = Access::bannerArea (e);
        const auto controls = Access::controlsArea (e);
        const auto table = Access::tableArea (e);
        const auto status = Access::statusArea (e);

        EXPECT_EQ (banner.getHeight(), 178);
        EXPECT_EQ (controls.getY() - banner.getBottom(), c.gapUnderBanner);
        EXPECT_EQ (controls.getHeight(), c.controlsHeight);
        // Cards sit 8 pixels inside the controls at both top and bottom.
        EXPECT_EQ (Access::brandCardArea (e).getHeight(), c.controlsHeight - 16);
        EXPECT_EQ (Access::copyCardArea (e).getHeight(), c.controlsHeight - 16);
        EXPECT_EQ (table.getY() - controls.getBottom(), c.gapUnderControls);
        EXPECT_EQ (Access::copyButton (e).getY() - Access::copyCardArea (e).getY(), c.copyInset);
        // The copy button keeps the same inset above and below inside its card, e.g. 132 - 16 - 2
        // × 17 = 82 at 820.
        EXPECT_EQ (Access::copyButton (e).getHeight(), c.controlsHeight - 16 - 2 * c.copyInset);
        EXPECT_EQ (status.getY() - table.getBottom(), c.gapAboveStatus);
        EXPECT_EQ (status.getHeight(), c.statusHeight);
        EXPECT_EQ (status.getBottom(), c.height - 18) << "the table panel takes the height that is left";
    }
}

TEST_F (EditorLayout, ZeroAndTinySizesLayOutWithoutHarm)
{
    struct Case { int width, height; std::optional<juce::Point<int>> remembered; };

    // Remembered: what saving this size stores. A size of zero stores nothing; any other is held
    // within the resize limits.
    const Case cases[] = {
        { 0, 0,     {} },
        { 0, 860,   {} },
        { 1180, 0,  {} },
        { 1, 1,     juce::Point<int> (1040, 620) },
        { 36, 36,   juce::Point<int> (1040, 620) },
        { 120, 60,  juce::Point<int> (1040, 620) },
        { 300, 200, juce::Point<int> (1040, 620) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        // The file is deleted each time so a size saved by the previous case cannot feed this one.
        home.getSettingsFile().deleteFile();
        // This case uses a processor and editor of its own, not the fixture's, so the tree starts
        // empty. The editor is declared after the processor, so it is destroyed first at the end
        // of each pass.
        auto fresh = std::make_unique<QuillbeatAudioProcessor>();
        QuillbeatAudioProcessorEditor e (*fresh);
        // The editor is never put on the desktop, so this resize lays out without remembering
        // anything.
        e.setSize (c.width, c.height);

        for (const auto& named : everyLaidOutRectangle)
        {
            const auto r = named.get (e);
            // Even at sizes smaller than the margins, no area or child may end up with a negative
            // width or height.
            EXPECT_TRUE (r.getWidth() >= 0 && r.getHeight() >= 0) << named.name << " " << r.toString();
        }

        EXPECT_FALSE (sizeInTree (*fresh)) << "laid out while not showing, yet remembered";

        // Called directly because the editor is not showing. The tree and the settings object must
        // then agree on what was stored.
        Access::saveEditorSize (e);
        EXPECT_EQ (sizeInTree (*fresh), c.remembered);
        EXPECT_EQ (sizeInSettings (e), c.remembered);
    }
}

//==============================================================================
TEST_F (EditorLayout, ConstructionRemembersNothing)
{
    auto& e = makeEditor();
    // Shown on the desktop so the check covers an editor that is able to remember a size.
    putOnDesktop();

    EXPECT_TRUE (Access::isInitialised (e));
    EXPECT_FALSE (processor.parameters.state.hasProperty ("editorWidth"));
    EXPECT_FALSE (processor.parameters.state.hasProperty ("editorHeight"));
    EXPECT_FALSE (sizeInSettings (e));
    // Construction leaves the settings object clean, so there is nothing to write on close.
    EXPECT_FALSE (Access::settingsFile (e)->needsToBeSaved());

    e.removeFromDesktop();
    editor.reset();
    // The editor is taken off the desktop and destroyed through the fixture's pointer before the
    // file is checked.
    EXPECT_FALSE (home.getSettingsFile().exists()) << "closing an editor that was never resized wrote its settings";
}

TEST_F (EditorLayout, ResizeWhileShowingIsRememberedInBothPlaces)
{
    auto& e = makeEditor();
    putOnDesktop();

    // Resizing while showing updates the tree and the settings object at once, but the file only
    // later.
    e.setSize (1300, 900);

    EXPECT_EQ (sizeInTree (processor), juce::Point<int> (1300, 900));
    EXPECT_EQ (sizeInSettings (e), juce::Point<int> (1300, 900));
    EXPECT_TRUE (Access::settingsFile (e)->needsToBeSaved());

    // The message loop runs for up to 5000 ms while the disk is polled, since the write comes
    // after a delay.
    EXPECT_TRUE (runMessageLoopUntil ([this] { return sizeOnDisk (home) == juce::Point<int> (1300, 900); }, 5000))
        << "the settings file never reached the disk";
}

TEST_F (EditorLayout, ClosingBeforeTheSaveDelayStillWritesTheSize)
{
    auto& e = makeEditor();
    putOnDesktop();

    e.setSize (1250, 700);
    // The file must not exist yet, otherwise the test could not show that closing is what performs
    // the write.
    ASSERT_FALSE (home.getSettingsFile().exists()) << "written before the save delay";

    e.removeFromDesktop();
    // Destroying the editor must flush the pending size, which is then read back from disk.
    editor.reset();
    EXPECT_EQ (sizeOnDisk (home), juce::Point<int> (1250, 700));
}

TEST_F (EditorLayout, LaidOutBeyondTheLimitsButRememberedWithinThem)
{
    auto& e = makeEditor();
    putOnDesktop();

    // 1700 lies beyond the width limit of 1600.
    e.setSize (1700, 860);

    EXPECT_EQ (Access::bannerArea (e), Rect (18, 18, 1664, 178));
    EXPECT_EQ (Access::copyCardArea (e).getRight(), 1700 - 26);
    // The manual card takes all 520 pixels beyond the default width of 1180.
    EXPECT_EQ (Access::manualCardArea (e).getWidth(), 326 + 520);
    EXPECT_EQ (Access::statusArea (e).getWidth(), 1664);
    // The remembered width is clamped to 1600 even though the layout used 1700.
    EXPECT_EQ (sizeInTree (processor), juce::Point<int> (1600, 860));
    EXPECT_EQ (sizeInSettings (e), juce::Point<int> (1600, 860));
}

TEST_F (EditorLayout, ResizeThatLeavesTheHeldSizeUnchangedStartsNoSave)
{
    struct Case { int firstWidth, firstHeight, secondWidth, secondHeight; juce::Point<int> held; };

    // Each pair of sizes clamps to the same held size: heights 1300 and 1320 both to 1250, widths
    // 1700 and 1750 both to 1600, heights 600 and 580 both to 620.
    const Case cases[] = {
        { 1180, 1300, 1180, 1320, { 1180, 1250 } },
        { 1700, 860,  1750, 860,  { 1600, 860 } },
        { 1180, 600,  1180, 580,  { 1180, 620 } },
    };

    /** Counts changes of the tree's properties. */
    struct PropertyChanges final : juce::ValueTree::Listener
    {
        // Counts every property change on the tree, whichever property it is.
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++count; }
        int count = 0;
    };

    auto& e = makeEditor();
    putOnDesktop();
    auto* settings = Access::settingsFile (e);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.secondWidth) + " x " + juce::String (c.secondHeight));

        e.setSize (c.firstWidth, c.firstHeight);
        ASSERT_EQ (sizeInSettings (e), c.held);
        ASSERT_TRUE (settings->needsToBeSaved());
        // Saved now, so any dirty flag after the second resize can only come from that resize.
        ASSERT_TRUE (settings->saveIfNeeded());

        PropertyChanges changes;
        // The listener is attached only around the second resize.
        processor.parameters.state.addListener (&changes);
        e.setSize (c.secondWidth, c.secondHeight);
        processor.parameters.state.removeListener (&changes);

        EXPECT_EQ (Access::bannerArea (e).getWidth(), c.secondWidth - 36) << "not laid out";
        EXPECT_FALSE (settings->needsToBeSaved());
        // The tree saw no property change at all from the second resize.
        EXPECT_EQ (changes.count, 0);
        EXPECT_EQ (sizeInTree (processor), c.held);
    }
}

TEST_F (EditorLayout, ResizeWhileNotShowingIsLaidOutButNotRemembered)
{
    // The editor is made but not yet on the desktop, so the first resize must lay out without
    // remembering.
    auto& e = makeEditor();

    e.setSize (1300, 900);
    EXPECT_EQ (Access::bannerArea (e).getWidth(), 1300 - 36);

    putOnDesktop();
    // Being on the desktop but hidden counts as not showing.
    e.setVisible (false);
    e.setSize (1400, 1000);
    EXPECT_EQ (Access::bannerArea (e).getWidth(), 1400 - 36);

    // Neither resize may leave a size in the tree or the settings object.
    EXPECT_FALSE (processor.parameters.state.hasProperty ("editorWidth"));
    EXPECT_FALSE (processor.parameters.state.hasProperty ("editorHeight"));
    EXPECT_FALSE (sizeInSettings (e));
    EXPECT_FALSE (Access::settingsFile (e)->needsToBeSaved());
}
