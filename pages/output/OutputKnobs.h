#pragma once
#include "texts/UiText.h"
#include "pages/framework/KnobTable.h"

// The knobs the output pages share, by the channel they edit.
inline constexpr KnobSpec MUSIC_LEVEL_KNOB{32, TEXT_MUSIC_VOL};
inline constexpr KnobSpec DIRECT_LEVEL_KNOB{33, TEXT_DIRECT_VOL};
inline constexpr KnobSpec ECHO_LEVEL_KNOB{35, TEXT_ECHO_VOL};
inline constexpr KnobSpec REVERB_LEVEL_KNOB{36, TEXT_REVERB_VOL};
inline constexpr KnobSpec THRESHOLD_KNOB{42, TEXT_THRESHOLD};
inline constexpr KnobSpec ATTACK_KNOB{43, TEXT_ATTACK};
inline constexpr KnobSpec RELEASE_KNOB{44, TEXT_RELEASE};
inline constexpr KnobSpec RATIO_KNOB{45, TEXT_RATIO};
inline constexpr KnobSpec HIGH_PASS_KNOB{.channel = 53, .captionText = TEXT_HPF_OFF, .shows = KnobShows::HighPassCorner};
inline constexpr KnobSpec LOW_PASS_KNOB{.channel = 55, .captionText = TEXT_LPF_OFF, .shows = KnobShows::LowPassCorner};
