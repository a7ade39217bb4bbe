#pragma once
// The one look of the application's own pictures: a calm palette made to read on the night
// screen's dark slate, one corner radius, one line weight. Every description in art_pieces*.cpp
// draws with these and nothing else, so that a new picture matches the old ones.

#include "platform/graphics/color.h"

namespace art {

using platform::Color;

// Surfaces, from the deepest to the raised.
inline Color slateDeep() { return Color::fromRGB255(34, 36, 42); }
inline Color slate() { return Color::fromRGB255(48, 50, 58); }  // the screens' own background
inline Color slateRaised() { return Color::fromRGB255(62, 66, 77); }
inline Color slateHigh() { return Color::fromRGB255(78, 83, 96); }
inline Color hairline() { return Color::fromRGB255(92, 98, 112); }
// Ink on the surfaces.
inline Color inkBright() { return Color::fromRGB255(226, 229, 235); }
inline Color inkMuted() { return Color::fromRGB255(150, 156, 170); }
inline Color inkFaint() { return Color::fromRGB255(110, 116, 130); }
// The accent: the fresh green of a charging battery (the selected tab's title colour), and a
// softer shade of it for pressed states.
inline Color accent() { return Color::fromRGB255(161, 227, 1); }
inline Color accentSoft() { return Color::fromRGB255(120, 170, 10); }
// The three kinds of charge in the history: a full cycle, a normal charge, an overcharge.
inline Color fullCycleBlue() { return Color::fromRGB255(86, 156, 224); }
inline Color normalGreen() { return Color::fromRGB255(161, 227, 1); }
inline Color overchargeRed() { return Color::fromRGB255(229, 83, 75); }
// Warnings and counts.
inline Color alert() { return Color::fromRGB255(229, 83, 75); }
inline Color amber() { return Color::fromRGB255(242, 201, 96); }
// Under a white count (the message badges): deep enough that white reads at better than 4.5:1.
inline Color alertDeep() { return Color::fromRGB255(196, 48, 42); }
// Light surfaces, for the few pictures that sit on white.
inline Color paper() { return Color::fromRGB255(244, 245, 248); }
inline Color paperShade() { return Color::fromRGB255(222, 225, 231); }

inline Color withAlpha(Color color, double alpha) {
  color.alpha = alpha;
  return color;
}

inline constexpr double kCornerRadius = 6;  // points
inline constexpr double kLineWeight = 1;    // points
inline constexpr double kScale = 2;         // every picture is drawn @2x

}  // namespace art
