/*
 * Knob specs shared by the output pages, each naming its caption text.
 */
#pragma once
#include "texts/UiText.h"
#include "pages/framework/KnobTable.h"

// The knobs the output pages share.
inline constexpr KnobSpec MUSIC_LEVEL_KNOB{TEXT_MUSIC_VOL};
inline constexpr KnobSpec DIRECT_LEVEL_KNOB{TEXT_DIRECT_VOL};
inline constexpr KnobSpec ECHO_LEVEL_KNOB{TEXT_ECHO_VOL};
inline constexpr KnobSpec REVERB_LEVEL_KNOB{TEXT_REVERB_VOL};
inline constexpr KnobSpec THRESHOLD_KNOB{TEXT_THRESHOLD};
inline constexpr KnobSpec ATTACK_KNOB{TEXT_ATTACK};
inline constexpr KnobSpec RELEASE_KNOB{TEXT_RELEASE};
inline constexpr KnobSpec RATIO_KNOB{TEXT_RATIO};
// The designated initialisers leave every other field at its default. Only the filter knobs also
// say which corner frequency they show.
inline constexpr KnobSpec HIGH_PASS_KNOB{.captionText = TEXT_HPF_OFF, .shows = KnobShows::HighPassCorner};
inline constexpr KnobSpec LOW_PASS_KNOB{.captionText = TEXT_LPF_OFF, .shows = KnobShows::LowPassCorner};
