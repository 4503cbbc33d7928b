#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** An invisible component laid over one header cell of the timing table. It reports the mouse
    entering, moving over and leaving it, so that the editor can show the cell's tooltip at once;
    presses on it go nowhere. */
class HeaderTooltipRegion : public juce::Component
{
public:
    HeaderTooltipRegion();
    ~HeaderTooltipRegion() override;

    void mouseMove (const juce::MouseEvent& event) override;
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    /** Called with this region when the mouse enters it and at every movement over it. */
    std::function<void (HeaderTooltipRegion&)> onHover;

    /** Called when the mouse leaves the region. */
    std::function<void()> onExit;

    /** The text to show while the mouse is over the region. */
    juce::String tooltipText;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HeaderTooltipRegion)
};
