/*
 * Places the editor's one tooltip label under a hovered header region: below the region when it
 * fits above the table's bottom edge, above it otherwise, then pulled inside an 8-pixel inset;
 * hideHeaderTooltip hides it.
 */
#include "ui/PluginEditor.h"

#include "ui/EditorLayout.h"

namespace
{
    constexpr int tooltipHeight = 30;
    constexpr int tooltipGap = 3;
    constexpr int editorInset = 8;

}

void QuillbeatAudioProcessorEditor::showHeaderTooltip (HeaderTooltipRegion& region)
{
    // Nothing shows while the note chart is up, or for a region with no text.
    if (showingNoteChart != 0 || region.tooltipText.isEmpty())
        return;

    tooltipLabel.setText (region.tooltipText, juce::dontSendNotification);

    // The width grows by 7 pixels a character plus 34 and is held between 170 and 340; the
    // 39-character seconds text gives 307.
    const auto width = juce::jlimit (170, 340, 7 * region.tooltipText.length() + 34);
    const auto bounds = region.getBounds();

    auto x = bounds.getX() + bounds.getWidth() / 2 - width / 2;
    auto y = bounds.getBottom() + tooltipHeight + tooltipGap <= tableArea.getBottom() - 4
                 ? bounds.getBottom() + tooltipGap
                 : bounds.getY() - tooltipHeight - tooltipGap;

    x = clampLowerFirst (editorInset, editorInset + std::max (0, getWidth() - 2 * editorInset) - width, x);
    y = clampLowerFirst (editorInset, editorInset + std::max (0, getHeight() - 2 * editorInset) - tooltipHeight, y);

    tooltipLabel.setBounds (x, y, width, tooltipHeight);
    tooltipLabel.setVisible (true);
    tooltipLabel.toFront (false);
}

void QuillbeatAudioProcessorEditor::hideHeaderTooltip()
{
    tooltipLabel.setVisible (false);
}
