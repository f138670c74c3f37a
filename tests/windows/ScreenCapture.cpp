/*
 * Copies a screen rectangle into a 32-bit top-down DIB section through a memory DC, then returns
 * its pixels with the top byte cleared. Each GDI object is released on every path. When the bitmap
 * cannot be created or BitBlt fails, the returned vector is empty.
 */
#include "ScreenCapture.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <cstring>

namespace windowshost
{
std::vector<std::uint32_t> captureScreen (int x, int y, int width, int height)
{
    std::vector<std::uint32_t> pixels;
    HDC screen = GetDC (nullptr);
    HDC memory = CreateCompatibleDC (screen);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    // A negative height gives a top-down DIB, so memory starts with the top row.
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;

    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection (memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (bitmap != nullptr)
    {
        // The bitmap must be selected for BitBlt to draw into it; the old selection is restored
        // before DeleteObject so the bitmap is no longer selected when deleted.
        HGDIOBJ previous = SelectObject (memory, bitmap);
        if (BitBlt (memory, 0, 0, width, height, screen, x, y, SRCCOPY))
        {
            pixels.resize (static_cast<std::size_t> (width) * static_cast<std::size_t> (height));
            std::memcpy (pixels.data(), bits, pixels.size() * sizeof (std::uint32_t));
            for (auto& pixel : pixels)
                pixel &= 0x00ffffffu;
        }
        SelectObject (memory, previous);
        DeleteObject (bitmap);
    }
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    return pixels;
}
} // namespace windowshost
