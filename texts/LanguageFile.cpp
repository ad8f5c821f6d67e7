/*
 * Keeps the chosen language as a two-byte file in a folder. ReadLanguageFile reads the first byte,
 * and on a first run stores firstLanguage through WriteLanguageFile, which replaces the file
 * through a temporary file and a rename. LanguageOfLocale maps a locale name to a language index.
 */
#include "texts/LanguageFile.h"

#include "texts/UiText.h"

#include <fstream>
#include <string>
#include <system_error>

#include <unistd.h>

namespace {

std::filesystem::path LanguageFilePath(const std::filesystem::path& folder) {
    return folder / LANGUAGE_FILE_NAME;
}

bool IsLanguage(unsigned value) { return value < static_cast<unsigned>(LANGUAGE_COUNT); }

}  // namespace

std::uint8_t ReadLanguageFile(const std::filesystem::path& folder, std::uint8_t firstLanguage) {
    const std::filesystem::path path = LanguageFilePath(folder);
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) {
        // An invalid firstLanguage falls back to simplified Chinese before anything is written, so
        // the file never receives a value that is no language.
        if (!IsLanguage(firstLanguage)) firstLanguage = LANG_SIMPLIFIED;
        std::error_code error;
        // The file is created only when it surely does not exist. A file that exists but cannot be
        // opened, or a failed existence check, leaves it untouched.
        if (!std::filesystem::exists(path, error) && !error) WriteLanguageFile(firstLanguage, folder);
        return firstLanguage;
    }
    char first = 0;
    if (!in.get(first)) return LANG_SIMPLIFIED;
    // The byte is read as unsigned: 0xFF gives 255, which is no language and so gives simplified
    // Chinese.
    const auto index = static_cast<std::uint8_t>(first);
    return IsLanguage(index) ? index : std::uint8_t{LANG_SIMPLIFIED};
}

std::uint8_t LanguageOfLocale(std::string_view localeName) {
    // The encoding or modifier is cut off: "zh_TW.UTF-8" becomes "zh_TW". A name with neither
    // character keeps its full length, and a bare "zh" gives English.
    const std::string_view name = localeName.substr(0, localeName.find_first_of(".@"));
    for (const std::string_view simplified : {"zh_CN", "zh_SG"}) {
        if (name == simplified) return LANG_SIMPLIFIED;
    }
    for (const std::string_view traditional : {"zh_TW", "zh_HK"}) {
        if (name == traditional) return LANG_TRADITIONAL;
    }
    return LANG_ENGLISH;
}

bool WriteLanguageFile(std::uint8_t index, const std::filesystem::path& folder) {
    if (!IsLanguage(index)) return false;
    const std::filesystem::path path = LanguageFilePath(folder);
    std::filesystem::path temporary = path;
    // The process id in the temporary name keeps two processes writing at once from sharing one
    // temporary file.
    temporary += "." + std::to_string(::getpid()) + ".tmp";

    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.put(static_cast<char>(index)).put('\0');
    out.close();
    std::error_code error;
    // The rename runs only when every write and the close succeeded; it replaces any existing file
    // in one step.
    if (out) std::filesystem::rename(temporary, path, error);
    if (!out || error) {
        // On any failure the temporary file is removed; the same error_code is reused and ignored.
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}
