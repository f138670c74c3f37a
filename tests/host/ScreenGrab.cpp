/*
 * Reads back a rectangle of the X11 root window so the tests can see what the display really
 * shows. Each call opens its own connection to the default display, clips the request to the
 * screen, copies the pixels into an RGB JUCE image, and releases the X resources before returning.
 * A missing display, a rectangle that lies fully off screen, or a failed read each give a null
 * image.
 */
#include "tests/host/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace host
{
namespace
{
// The 8-bit value of one colour channel given its mask in a true-colour pixel.
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    // A zero mask has no bits to shift to; the loop below would not end, so the channel reads as
    // 0.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const unsigned long maximum = mask >> shift;
    // The channel's bits are shifted down to their lowest set bit and scaled to 0..255. With mask
    // 0xF800, the shift is 11 and the maximum is 31, so a full value 31 becomes 255.
    return static_cast<juce::uint8> (((pixel & mask) >> shift) * 255 / maximum);
}
} // namespace

juce::Image grabScreen (juce::Rectangle<int> area)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return {};

    // Only what lies on the screen can be read.
    XWindowAttributes root {};
    XGetWindowAttributes (display, DefaultRootWindow (display), &root);
    // The area is clipped to the root window's size, because XGetImage cannot read outside it.
    area = area.getIntersection ({ 0, 0, root.width, root.height });
    if (area.isEmpty())
    {
        XCloseDisplay (display);
        return {};
    }

    XImage* ximage = XGetImage (display, DefaultRootWindow (display), area.getX(), area.getY(),
                                static_cast<unsigned> (area.getWidth()), static_cast<unsigned> (area.getHeight()),
                                AllPlanes, ZPixmap);
    juce::Image image;
    if (ximage != nullptr)
    {
        image = juce::Image (juce::Image::RGB, area.getWidth(), area.getHeight(), false);
        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const unsigned long pixel = XGetPixel (ximage, x, y);
                // Each pixel is split through the image's own masks, so the conversion follows
                // whatever channel layout the display uses.
                image.setPixelAt (x, y, juce::Colour (channel (pixel, ximage->red_mask),
                                                      channel (pixel, ximage->green_mask),
                                                      channel (pixel, ximage->blue_mask)));
            }
        // The XImage and, below, the display are freed on every path that opened them.
        XDestroyImage (ximage);
    }

    XCloseDisplay (display);
    return image;
}
} // namespace host
