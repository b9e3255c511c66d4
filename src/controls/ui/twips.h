#pragma once

// Grid widths are given in twips; the screen has 15 twips per pixel.
namespace users::ui {
constexpr int twips(int value)
{
    return value / 15;
}
} // namespace users::ui
