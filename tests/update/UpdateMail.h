#pragma once
#include <string>
#include <string_view>
#include <vector>

// Mails as the update mailbox holds them, lines ended by "\r\n".

// Base64 of bytes with '=' fill, in lines of lineLength characters.
std::vector<std::string> Base64Lines(std::string_view bytes, std::size_t lineLength = 76);

// A mail with a text part and the bytes as a base64 attachment under fileName.
std::string UpdateMail(const std::string& subject, const std::string& fileName, std::string_view bytes);

// A mail with a text part only.
std::string PlainMail(const std::string& subject);

// The subject of an update of this product to version.
std::string UpdateSubject(unsigned version);

// count bytes running through every value, so that a lost, doubled or changed byte shows.
std::string TestBytes(std::size_t count);
