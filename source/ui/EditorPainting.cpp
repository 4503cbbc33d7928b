#include "ui/EditorPainting.h"

#include "ui/PluginEditor.h"

namespace
{
    const juce::Colour backgroundTop { 0xff07141d };
    const juce::Colour bannerGround  { 0xff031018 };

    constexpr int numStars = 46;

    constexpr float referenceImageWidth = 2048.0f;
    constexpr float referenceImageHeight = 430.0f;
    constexpr float referenceBannerWidth = 1140.0f;
    constexpr float referenceShownColumns = 1800.0f;

    /** Where a descendant of the editor shows, in the editor's coordinates: its bounds cut by
        those of every parent on the way up. Empty when it or a parent on the way is hidden,
        see-through or transformed. */
    juce::Rectangle<int> shownArea (const juce::Component& editor, const juce::Component& descendant)
    {
        auto area = descendant.getLocalBounds();

        for (auto* component = &descendant; component != &editor; component = component->getParentComponent())
        {
            const auto* parent = component->getParentComponent();

            if (parent == nullptr || ! component->isVisible() || component->isTransformed()
                || component->getAlpha() < 1.0f)
                return {};

            area = (area + component->getPosition()).getIntersection (parent->getLocalBounds());
        }

        return area;
    }

    /** Leaves the header and the rows of a table out of the clip: what lies under them is never
        seen. The look and feel fills the whole header with an opaque gradient, and every row
        paints its whole area with an opaque stripe before anything else (both table models do). */
    void excludeTableCover (juce::Graphics& g, const juce::Component& editor, juce::TableListBox& table)
    {
        if (table.getModel() == nullptr)
            return;

        g.excludeClipRegion (shownArea (editor, table.getHeader()));

        for (int row = 0; row < table.getNumRows(); ++row)
            if (const auto* rowComponent = table.getComponentForRowNumber (row))
                g.excludeClipRegion (shownArea (editor, *rowComponent));
    }
}

void drawPanel (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize)
{
    const auto r = area.toFloat();

    g.setGradientFill (juce::ColourGradient (panelMid, r.getX(), r.getY(),
                                             panelDark, r.getRight(), r.getBottom(), false));
    g.fillRoundedRectangle (r, cornerSize);

    g.setColour (accentTeal.withAlpha ((juce::uint8) 0x21));
    g.drawRoundedRectangle (r.reduced (0.5f), cornerSize, 1.0f);
}

juce::Rectangle<float> bannerSourceArea (juce::Rectangle<float> destination, int imageWidth, int imageHeight)
{
    const auto dw = destination.getWidth();
    const auto dh = destination.getHeight();

    if (dw <= 0.0f || dh <= 0.0f || imageWidth <= 0 || imageHeight <= 0)
        return {};

    const auto iw = (float) imageWidth;
    const auto ih = (float) imageHeight;
    const auto scale = iw * (1.0f / referenceImageWidth);

    const auto wanted = (scale * referenceShownColumns) * (dw / referenceBannerWidth);
    const auto sw = wanted < 1.0f ? 1.0f : std::min (iw, wanted);

    const auto wantedHeight = sw / (dw / dh);
    const auto sh = wantedHeight < 1.0f ? 1.0f : std::min (ih, wantedHeight);

    const auto cx = scale * (referenceImageWidth * 0.5f) - sw * 0.5f;
    const auto sx = cx < 0.0f ? 0.0f : std::min (iw - sw, cx);

    const auto cy = (ih / referenceImageHeight) * (referenceImageHeight * 0.5f) - sh * 0.5f;
    const auto sy = cy < 0.0f ? 0.0f : std::min (ih - sh, cy);

    return { sx, sy, sw, sh };
}

void drawBannerImage (juce::Graphics& g, const juce::Image& image, juce::Rectangle<float> destination)
{
    if (! image.isValid() || destination.getWidth() <= 0.0f || destination.getHeight() <= 0.0f
        || image.getWidth() <= 0 || image.getHeight() <= 0)
        return;

    const auto source = bannerSourceArea (destination, image.getWidth(), image.getHeight());

    if (source.getWidth() <= 0.0f || source.getHeight() <= 0.0f)
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.drawImage (image,
                 juce::roundToInt (destination.getX()), juce::roundToInt (destination.getY()),
                 juce::roundToInt (destination.getWidth()), juce::roundToInt (destination.getHeight()),
                 juce::roundToInt (source.getX()), juce::roundToInt (source.getY()),
                 juce::roundToInt (source.getWidth()), juce::roundToInt (source.getHeight()));
}

//==============================================================================
void QuillbeatAudioProcessorEditor::paint (juce::Graphics& g)
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The background is drawn once per layout and copied from then on. The copy is exact only
    // where one editor pixel is one pixel of the target; at any other scale it is drawn directly.
    if (width <= 0 || height <= 0 || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        drawBackground (g);
        return;
    }

    if (paintedBackground.isNull()) // resized empties it, since the layout it shows has changed
    {
        paintedBackground = juce::Image (juce::Image::RGB, width, height, false, juce::SoftwareImageType());
        juce::Graphics backgroundGraphics (paintedBackground);
        drawBackground (backgroundGraphics);
    }

    // Nearly all that the refresh repaints lies under a table's header and rows, which cover it.
    juce::Graphics::ScopedSaveState savedState (g);
    excludeTableCover (g, *this, timingTable);
    excludeTableCover (g, *this, noteChartTable);

    g.drawImageAt (paintedBackground, 0, 0);
}

void QuillbeatAudioProcessorEditor::drawBackground (juce::Graphics& g) const
{
    const auto width = getWidth();
    const auto height = getHeight();

    g.setGradientFill (juce::ColourGradient (backgroundTop, 0.0f, 0.0f,
                                             backgroundDeep, (float) width, (float) height, false));
    g.fillAll();

    // Faint stars; their places wrap with the editor's size.
    if (width > 0 && height > 0)
    {
        for (int i = 0; i < numStars; ++i)
        {
            const auto x = (float) ((149 * i + 37) % width);
            const auto y = (float) ((83 * i + 19) % height);
            const auto size = (float) (i % 3) * 0.35f + 0.7f;
            const auto alpha = (float) (i % 4) * 0.01f + 0.035f;

            g.setColour ((i % 7 == 0 ? accentViolet : accentTeal).withAlpha (alpha));
            g.fillEllipse (x, y, size, size);
        }
    }

    g.setColour (accentTeal.withAlpha ((juce::uint8) 0x2b));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (4.5f), 13.0f, 1.0f);

    if (! bannerArea.isEmpty())
    {
        const auto b = bannerArea.toFloat();

        g.setColour (bannerGround);
        g.fillRoundedRectangle (b, 12.0f);

        {
            juce::Graphics::ScopedSaveState savedState (g);

            juce::Path clip;
            clip.addRoundedRectangle (b.reduced (2.0f), 10.0f);
            g.reduceClipRegion (clip);

            drawBannerImage (g, bannerImage, b.reduced (2.0f));

            // The lower half of the picture darkens toward the bottom edge.
            g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, b.getX(), b.getY() + b.getHeight() * 0.5f,
                                                     backgroundDeep.withAlpha ((juce::uint8) 0x47), b.getX(), b.getBottom(), false));
            g.fillRect (b);
        }

        g.setColour (accentTeal.withAlpha ((juce::uint8) 0x57));
        g.drawRoundedRectangle (b.reduced (0.5f), 12.0f, 1.0f);
        g.setColour (accentMint.withAlpha ((juce::uint8) 0x1c));
        g.drawRoundedRectangle (b.reduced (3.0f), 9.0f, 1.0f);
    }

    drawPanel (g, controlsArea, 12.0f);

    for (const auto& card : { brandCardArea, bpmCardArea, sourceCardArea, manualCardArea, copyCardArea })
        drawPanel (g, card, 9.0f);

    const auto t = tableArea.toFloat();
    g.setColour (panelDark.withAlpha ((juce::uint8) 0xd1));
    g.fillRoundedRectangle (t, 12.0f);
    g.setColour (accentTeal.withAlpha ((juce::uint8) 0x33));
    g.drawRoundedRectangle (t.reduced (0.5f), 12.0f, 1.0f);

    g.setColour (accentTeal.withAlpha ((juce::uint8) 0x21));
    g.drawLine ((float) statusArea.getX(), (float) statusArea.getY(),
                (float) statusArea.getRight(), (float) statusArea.getY(), 1.0f);
}
