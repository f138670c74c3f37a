#pragma once

// What a screen area shows, read back through GDI: a Windows host's view of a
// plug-in window, whose pixels the plug-in's own native child window draws.

#include <cstdint>
#include <vector>

namespace windowshost
{
// Pixels as 0x00RRGGBB, row by row; empty when the screen cannot be read.
std::vector<std::uint32_t> captureScreen (int x, int y, int width, int height);
} // namespace windowshost
