/*
 * Opens the plug-in's editor on the desktop and checks its size. It then captures the editor's
 * screen area until a known pixel shows either colour the indicator dot can take, and saves the
 * capture as a PNG. The capture lambda and the saving share one pixels vector, so the saved
 * picture is the last frame examined.
 */
#include "HostChecks.h"
#include "ScreenCapture.h"

namespace windowshost
{
namespace
{
// The S-sound indicator's dot, dark or lit: drawn last of the window's
// artwork, so seeing it means the view has been painted.
const juce::Point<int> sSoundDot { 262, 356 };
constexpr std::uint32_t sSoundDotDark = 0x243040;
constexpr std::uint32_t sSoundDotLit = 0xa78bfa;

juce::Image toImage (const std::vector<std::uint32_t>& pixels, int width, int height)
{
    // Pixels arrive row by row, width per row, with the colour in the low 24 bits; the alpha byte
    // is forced to opaque.
    juce::Image image (juce::Image::RGB, width, height, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, juce::Colour (0xff000000u | pixels[static_cast<std::size_t> (y * width + x)]));
    return image;
}
} // namespace

void checkEditor (Checks& checks, juce::AudioPluginInstance& plugin, const juce::File& outputDirectory)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (plugin.createEditorIfNeeded());
    checks.expect (editor != nullptr, "the plug-in has a window");
    if (editor == nullptr)
        return;

    checks.expect (editor->getWidth() == 720 && editor->getHeight() == 440,
                   "window size " + juce::String (editor->getWidth()) + " x " + juce::String (editor->getHeight()));

    editor->addToDesktop (0);
    editor->setTopLeftPosition (40, 40);
    editor->setVisible (true);

    const auto area = editor->getScreenBounds();
    std::vector<std::uint32_t> pixels;
    // The dot's index assumes the capture is exactly as wide as the area; an empty capture counts
    // as not shown.
    const auto dotShown = [&] {
        pixels = captureScreen (area.getX(), area.getY(), area.getWidth(), area.getHeight());
        if (pixels.empty())
            return false;
        const auto dot = pixels[static_cast<std::size_t> (sSoundDot.y * area.getWidth() + sSoundDot.x)];
        return dot == sSoundDotDark || dot == sSoundDotLit;
    };
    bool painted = false;
    // The message loop runs 50 ms at a time so the window can paint, for at most 100 tries, about
    // five seconds.
    for (int waited = 0; waited < 5000 && ! painted; waited += 50)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
        painted = dotShown();
    }
    checks.expect (painted, "the window is painted on the screen");

    // The picture is saved even when the dot never appeared, as long as any capture came back.
    if (! pixels.empty())
    {
        outputDirectory.createDirectory();
        const auto file = outputDirectory.getChildFile ("editor.png");
        // FileOutputStream appends to an existing file, so the old picture is deleted first.
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat png;
        checks.expect (stream.openedOk() && png.writeImageToStream (toImage (pixels, area.getWidth(), area.getHeight()), stream),
                       "picture saved as " + file.getFullPathName());
    }
}
} // namespace windowshost
