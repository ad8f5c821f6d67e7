// JSON strings that any JSON reader takes back as the text they were made from.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

#include "cli/JsonText.h"

namespace {

// Each row gives the raw text, the exact JSON string JsonString must make of it, and what Qt's
// parser must read back. The NUL row builds its std::string with an explicit length of 9 because a
// plain literal would stop at the embedded zero. Its read-back takes 13 bytes: those 9 plus the
// four of "del\x7F".
TEST(JsonText, AnyTextMakesAValidStringThatReadsBack) {
  const struct {
    std::string text;
    std::string json;
    QString readBack;
  } cases[] = {
      {"Front L EQ band 4 gain", R"("Front L EQ band 4 gain")", "Front L EQ band 4 gain"},
      {R"(Say "Hi" \o/)", R"("Say \"Hi\" \\o/")", R"(Say "Hi" \o/)"},
      {"tab\there\nline\r", R"("tab\there\nline\r")", "tab\there\nline\r"},
      {std::string("nul\0bell\x07", 9) + "del\x7F", R"("nul\u0000bell\u0007del\u007f")", QString::fromUtf8("nul\0bell\x07" "del\x7F", 13)},
      {"卡拉OK", "\"卡拉OK\"", QString::fromUtf8("卡拉OK")},
      {"bad \xFF byte", "\"bad \xEF\xBF\xBD byte\"", QString::fromUtf8("bad \xEF\xBF\xBD byte")},
      {"surrogate \xED\xA0\x80", "\"surrogate \xEF\xBF\xBD\"", QString::fromUtf8("surrogate \xEF\xBF\xBD")},
      {"cut \xE5\x8D", "\"cut \xEF\xBF\xBD\xEF\xBF\xBD\"", QString::fromUtf8("cut \xEF\xBF\xBD\xEF\xBF\xBD")},
  };
  for (const auto& c : cases) {
    const std::string json = JsonString(c.text);
    EXPECT_EQ(json, c.json);
    // The same text is also set as a member of an object, so the string is checked inside a whole
    // document that Qt's reader must accept.
    const std::string document = JsonObject().addString("text", c.text).text();
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(QByteArray::fromStdString(document), &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << document << ": " << error.errorString().toStdString();
    EXPECT_EQ(parsed.object().value("text").toString(), c.readBack) << document;
  }
}

// Members come out in the order they were added, with no spaces. An empty JsonObject prints as {}
// and an empty list as [].
TEST(JsonText, ObjectsKeepTheirMembersInOrder) {
  const JsonObject inner = JsonObject().addNumber("code", -5).addBool("inRange", false);
  const std::string text =
      JsonObject().addString("a", "x").addNull("name").addObject("b", inner).addArray("list", {inner, JsonObject()}).addArray("none", {}).text();
  EXPECT_EQ(text, R"({"a":"x","name":null,"b":{"code":-5,"inRange":false},"list":[{"code":-5,"inRange":false},{}],"none":[]})");
  EXPECT_FALSE(QJsonDocument::fromJson(QByteArray::fromStdString(text)).isNull());
}

}  // namespace
