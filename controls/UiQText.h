#pragma once
#include <QString>
#include <QStringList>

#include "texts/TextFormat.h"
#include "texts/UiText.h"

// The text table for the widgets.
inline QString UiQText(int index) {
  const std::string_view text = Texts().of(index);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QString UiQText(int index, int language) {
  const std::string_view text = UiTextOf(index, language);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A text of the code's own, in the current language.
inline QString UiQText(const UiText& text) {
  const std::string_view chosen = Texts().of(text);
  return QString::fromUtf8(chosen.data(), static_cast<qsizetype>(chosen.size()));
}

// The text in each language, for measuring what every language needs.
inline QStringList UiQTextInEveryLanguage(int index) {
  QStringList texts;
  for (int language = 0; language < LANGUAGE_COUNT; ++language) texts << UiQText(index, language);
  return texts;
}

inline QString FormatUiQText(int index, std::initializer_list<TextArg> args) { return QString::fromStdString(FormatUiText(index, args)); }
