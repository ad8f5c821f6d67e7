#pragma once
#include <QString>

#include "texts/TextFormat.h"
#include "texts/UiText.h"

// The text table for the widgets.
inline QString UiQText(int index) {
  const std::string_view text = UiTextOf(index);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString UiQText(int index, int language) {
  const std::string_view text = UiTextOf(index, language);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString FormatUiQText(int index, std::initializer_list<TextArg> args) { return QString::fromStdString(FormatUiText(index, args)); }
