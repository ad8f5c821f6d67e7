#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The lines of a text one at a time, without their line breaks ("\n" or "\r\n").
class LineReader {
 public:
  explicit LineReader(std::string_view text) : m_rest(text) {}

  // False once the text is used up; a text ending in a line break has no empty last line.
  bool next(std::string_view& line);
  // The number of the line read last, from 1.
  std::size_t number() const { return m_number; }

 private:
  std::string_view m_rest;
  std::size_t m_number = 0;
};

// The text without the spaces and tabs around it.
std::string_view TrimBlanks(std::string_view text);

// Text from a server or a file fit for a message: control characters become '?', long text is cut.
std::string Printable(std::string_view text, std::size_t longest = 200);
