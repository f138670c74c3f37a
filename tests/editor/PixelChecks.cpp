/*
 * Helpers for the picture tests: writing rendered images as PNG files, measuring colour difference
 * as the largest gap of one channel, blending a translucent colour over a base, and scanning a
 * rectangle to count, or bound, the pixels near a colour. countNear and maxDistance share one
 * row-by-row walk over the area.
 */
#include "tests/editor/PixelChecks.h"

#include <cstdlib>

namespace PixelChecks
{
void savePng (const juce::Image& image, const juce::String& relativePath)
{
    const char* root = std::getenv ("TARWEN_TEST_OUTPUT");
    const auto base = root != nullptr ? juce::File (juce::String (root))
                                      : juce::File::getCurrentWorkingDirectory().getChildFile ("test-output");
    const auto file = base.getChildFile (relativePath);
    file.getParentDirectory().createDirectory();
    // The old file is removed first, because FileOutputStream appends to an existing file instead
    // of replacing it.
    file.deleteFile();

    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
        throw std::runtime_error ("cannot write " + file.getFullPathName().toStdString());
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    // Alpha is ignored. Example: (10, 20, 30) against (13, 15, 30) gives max (3, 5, 0) = 5.
    return juce::jmax (std::abs (a.getRed() - b.getRed()),
                       std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()));
}

juce::Colour over (juce::Colour base, juce::Colour paint)
{
    return base.overlaidWith (paint);
}

namespace
{
template <typename Visit>
void forEachPixel (const juce::Image& image, juce::Rectangle<int> area, Visit visit)
{
    // The area is half-open: getRight and getBottom are excluded, so a 158×20 area visits exactly
    // 3160 pixels.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            visit (image.getPixelAt (x, y));
}
} // namespace

int countNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int distance)
{
    int count = 0;
    // Uses "at most", so a distance of 0 counts only pixels whose red, green and blue match
    // exactly.
    forEachPixel (image, area, [&] (juce::Colour c) { count += colourDistance (c, colour) <= distance ? 1 : 0; });
    return count;
}

int maxDistance (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour)
{
    // Starts at 0, so an empty area gives 0.
    int largest = 0;
    forEachPixel (image, area, [&] (juce::Colour c) { largest = juce::jmax (largest, colourDistance (c, colour)); });
    return largest;
}
} // namespace PixelChecks
