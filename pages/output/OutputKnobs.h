#pragma once
#include "texts/UiText.h"
#include "link/protocol/ControlScales.h"
#include "pages/framework/KnobTable.h"

// The knobs the output pages share, by the channel they edit.
inline constexpr KnobSpec MUSIC_LEVEL_KNOB{32, KnobEncoding::Level, TEXT_MUSIC_VOL, NO_TEXT, MIX_LEVEL_MAX_PERCENT};
inline constexpr KnobSpec DIRECT_LEVEL_KNOB{33, KnobEncoding::Level, TEXT_DIRECT_VOL, NO_TEXT, MIX_LEVEL_MAX_PERCENT};
inline constexpr KnobSpec ECHO_LEVEL_KNOB{35, KnobEncoding::Level, TEXT_ECHO_VOL};
inline constexpr KnobSpec REVERB_LEVEL_KNOB{36, KnobEncoding::Level, TEXT_REVERB_VOL};
inline constexpr KnobSpec THRESHOLD_KNOB{42, KnobEncoding::Threshold, TEXT_THRESHOLD};
inline constexpr KnobSpec ATTACK_KNOB{43, KnobEncoding::Attack, TEXT_ATTACK};
inline constexpr KnobSpec RELEASE_KNOB{44, KnobEncoding::Release, TEXT_RELEASE};
inline constexpr KnobSpec RATIO_KNOB{45, KnobEncoding::Ratio, TEXT_RATIO};
inline constexpr KnobSpec HIGH_PASS_KNOB{53, KnobEncoding::HighPass, TEXT_HPF_OFF};
inline constexpr KnobSpec LOW_PASS_KNOB{55, KnobEncoding::LowPass, TEXT_LPF_OFF};
