#pragma once

// Interface texts: one table of three-language entries, looked up by index.

#include <atomic>
#include <cstdint>
#include <string_view>

inline constexpr int UI_TEXT_COUNT = 232;

// The entries the code refers to by name. A filter knob's "off" text follows its two frequency
// formats (whole hertz, tenths); a delay's formats come as whole milliseconds, then tenths.
enum UiTextId : int {
  TEXT_PAGE_FRONT = 0,
  TEXT_PAGE_CENTRE = 1,
  TEXT_PAGE_SUB = 2,
  TEXT_PAGE_SIDE = 4,
  TEXT_PAGE_REAR = 5,
  TEXT_PAGE_MUSIC = 6,
  TEXT_PAGE_MIC = 7,
  TEXT_PAGE_EFFECT = 8,
  TEXT_PAGE_SYSTEM = 13,
  TEXT_MUSIC_LEVEL = 18,
  TEXT_MIC_LEVEL = 19,
  TEXT_EFFECT_LEVEL = 24,
  TEXT_MUSIC_INPUT = 25,
  TEXT_ROW_GAIN = 30,  // the four row labels: gain, type, frequency, Q
  TEXT_MUSIC_VOL = 34,
  TEXT_DIRECT_VOL = 35,
  TEXT_ECHO_VOL = 37,
  TEXT_REVERB_VOL = 38,
  TEXT_THRESHOLD = 42,
  TEXT_ATTACK = 43,
  TEXT_RELEASE = 44,
  TEXT_RATIO = 45,
  TEXT_HPF_OFF = 48,
  TEXT_HPF_SLOPE = 49,
  TEXT_LPF_OFF = 55,
  TEXT_LPF_SLOPE = 59,
  TEXT_HPF_Q = 52,
  TEXT_LPF_Q = 61,
  TEXT_LEFT_DELAY = 62,
  TEXT_LEFT_DELAY_TENTHS = 63,
  TEXT_DELAY = 64,
  TEXT_DELAY_TENTHS = 65,
  TEXT_DELAY_DISTANCE = 66,
  TEXT_RIGHT_DELAY = 67,
  TEXT_RIGHT_DELAY_TENTHS = 68,
  TEXT_LEFT_MUTE = 69,
  TEXT_MUTE = 70,
  TEXT_RIGHT_MUTE = 71,
  TEXT_ECHO_TITLE = 78,
  TEXT_REVERB_TITLE = 79,
  TEXT_ECHO_EFFECT_VOL = 80,
  TEXT_ECHO_DIRECT_VOL = 81,
  TEXT_ECHO_PRE_DELAY = 88,
  TEXT_ECHO_DELAY_TIME = 89,
  TEXT_ECHO_REPEAT_RATIO = 90,
  TEXT_ECHO_RIGHT_PRE_DELAY = 91,
  TEXT_ECHO_RIGHT_DELAY = 92,
  TEXT_REVERB_EFFECT_VOL = 93,
  TEXT_REVERB_DIRECT_VOL = 94,
  TEXT_REVERB_PRE_DELAY = 101,
  TEXT_REVERB_TIME = 102,
  TEXT_MIC_FEEDBACK_ELIMINATOR = 103,
  TEXT_LINK_CONNECTED = 104,  // the link states follow in order: failed, disconnected, ready
  TEXT_LINK_FAILED = 105,
  TEXT_LINK_DISCONNECTED = 106,
  TEXT_LINK_READY = 107,
  TEXT_KEY_PASSWORD = 114,
  TEXT_NEW_KEY_PASSWORD = 115,
  TEXT_KEY_OK = 116,
  TEXT_KEY_CHANGE = 117,
  TEXT_SYSTEM_PASSWORD = 119,
  TEXT_SYSTEM_OK = 120,
  TEXT_MODE_NUMBER = 122,
  TEXT_MODE_NAME = 123,
  TEXT_LANGUAGE = 124,
  TEXT_OLD_PASSWORD = 128,
  TEXT_CONFIRM_PASSWORD = 130,
  TEXT_PASSWORD_RESET = 131,
  TEXT_PASSWORD_OK = 132,
  TEXT_LOCAL = 133,
  TEXT_LOCAL_MODE_NAME = 134,
  TEXT_SAVE_LOCAL = 135,
  TEXT_DELETE_LOCAL = 136,
  TEXT_SEND_TO_UNIT = 137,
  TEXT_MUSIC_START = 138,  // the volume limits follow in order: music max, mic start, mic max, effect start, effect max
  TEXT_MUSIC_MAX = 139,
  TEXT_MIC_START = 140,
  TEXT_MIC_MAX = 141,
  TEXT_EFFECT_START = 142,
  TEXT_EFFECT_MAX = 143,
  TEXT_LOCK_ENABLE = 144,
  TEXT_LOCK_DISABLE = 145,
  TEXT_RECALL = 146,
  TEXT_STORE = 147,
  TEXT_USER = 148,
  TEXT_ADMIN = 149,
  TEXT_NEW_SYSTEM_PASSWORD = 150,
  TEXT_LANGUAGE_NAME = 153,
  TEXT_READING_DEVICE = 155,
  TEXT_UPDATING_DISPLAY = 156,
  TEXT_UPDATING_DEVICE = 157,
  TEXT_UPGRADING_DEVICE = 160,
  TEXT_WARNING = 162,
  TEXT_RECALL_FAILED = 163,
  TEXT_ENTER_FILE_NAME = 164,
  TEXT_FILE_EXISTS = 165,
  TEXT_DELETE_FAILED = 166,
  TEXT_ASK_DELETE = 167,
  TEXT_NO_FILES = 168,
  TEXT_NEW_PREFIX = 169,
  TEXT_SIX_DIGITS = 171,
  TEXT_FOUR_DIGITS = 172,
  TEXT_WRONG_PASSWORD = 173,
  TEXT_PASSWORD_CHANGED = 174,
  TEXT_NO_RIGHTS = 175,
  TEXT_PASSWORDS_DIFFER = 176,
  TEXT_TIP = 177,
  TEXT_ASK_EXIT = 178,
  TEXT_SAVE_FAILED = 180,
  TEXT_STORE_FAILED = 181,
  TEXT_SAVED = 182,
  TEXT_FILE_FORMAT_ERROR = 186,
  TEXT_WRONG_MODEL = 187,
  TEXT_MINIMISE = 188,
  TEXT_EXIT = 189,
  TEXT_ALREADY_RUNNING = 190,
  TEXT_NO_DEVICE = 191,
  TEXT_TEST_START = 194,
  TEXT_TESTING = 199,
  TEXT_NAME_NOT_SUPPORTED = 200,
  TEXT_OPEN = 216,
  TEXT_UPGRADE_FAILED = 217,
  TEXT_UPGRADE_SUCCESS = 218,
  TEXT_UPGRADE_INTERRUPTED = 219,
  TEXT_NOT_DSP_PACKAGE = 220,
  TEXT_NOT_PANEL_PACKAGE = 221,
  TEXT_NOT_COMM_PACKAGE = 222,
  TEXT_NO_SIGNAL = 225,
  TEXT_CHANNEL_CONFIG = 226,
  TEXT_SEND_FRONT = 227,  // the music's send levels follow in order: sub, centre, surround, rear
  TEXT_SEND_SUB = 228,
  TEXT_SEND_CENTRE = 229,
  TEXT_SEND_SIDE = 230,
  TEXT_SEND_REAR = 231,
};

enum Language : std::uint8_t { LANG_SIMPLIFIED = 0, LANG_TRADITIONAL = 1, LANG_ENGLISH = 2 };
inline constexpr int LANGUAGE_COUNT = 3;

// One entry in its three languages, UTF-8.
struct UiText {
    std::string_view simplified, traditional, english;
};

// The entry at index; an index outside 0..UI_TEXT_COUNT-1 gives an entry of empty strings.
const UiText& UiTextEntry(int index);

// The entry's text in the given language; a language outside 0..2 gives simplified Chinese.
std::string_view UiTextOf(int index, int language);

// A three-language text in the given language; a language outside 0..2 gives simplified Chinese.
std::string_view TextIn(const UiText& text, int language);

// The interface texts in the language the user reads: the table's entries and the code's own
// three-language texts. The language is set on the UI thread and read by every thread.
class UiTexts {
 public:
    Language language() const { return m_language.load(std::memory_order_relaxed); }
    void setLanguage(Language language) { m_language.store(language, std::memory_order_relaxed); }

    // The entry's text, and a text of the code's own, in the language.
    std::string_view of(int index) const { return UiTextOf(index, language()); }
    std::string_view of(const UiText& text) const { return TextIn(text, language()); }

 private:
    std::atomic<Language> m_language{LANG_SIMPLIFIED};
};

// The texts of the program, simplified Chinese until a language is set.
UiTexts& Texts();
