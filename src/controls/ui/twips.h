#pragma once

// Grid widths are given in twips; the screen has 15 twips per pixel.
namespace controls {
constexpr int twips(int value)
{
    return value / 15;
}
} // namespace controls
