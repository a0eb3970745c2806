#pragma once

// What the tool prints: its texts, date-times, JSON and aligned tables.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "core/datetime.h"

namespace nv::cli {

// How every message of the tool starts.
inline constexpr const char* kProgramName = "norvantis-cli";

[[gnu::format(printf, 1, 2)]] std::string Printf(const char* format, ...);

// A message of several lines (the library's message boxes) as one line of
// the error stream.
[[nodiscard]] std::string OneLine(const std::string& text);

// "2024-05-06 10:00", with ":SS" only when the seconds are not 0; "invalid"
// for a value that is no date.
[[nodiscard]] std::string FormatDateTime(const DateTime& value);
// "2024-05-06T10:00:00" for JSON.
[[nodiscard]] std::string IsoDateTime(const DateTime& value);
// An event uid as the tool prints and reads it: 8 hexadecimal digits.
[[nodiscard]] std::string UidText(std::uint32_t uid);

// Characters of a UTF-8 text, each byte that is not valid UTF-8 counting
// as one (see JsonWriter).
[[nodiscard]] std::size_t CharacterCount(const std::string& text);

// A JSON document written value by value, indented by two spaces. Texts
// are written as UTF-8; a byte that is not part of valid UTF-8 comes from
// a library written on a single-byte system and is read as Windows-1252.
class JsonWriter {
 public:
  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  // The name of the next member of the object being written.
  void Key(const char* name);

  void String(const std::string& text);
  void Number(long long value);
  void Bool(bool value);
  void Null();
  // A date-time, or null for an absent one.
  void DateTimeOrNull(const DateTime& value, bool present);

  // The document, ended by a newline once the outermost value is closed.
  [[nodiscard]] const std::string& Text() const { return out_; }

 private:
  void BeforeValue();
  void Open(char bracket);
  void Close(char bracket);

  std::string out_;
  // One entry per open object or array: whether it has no member yet.
  std::vector<bool> empty_;
  bool afterKey_ = false;
};

// Columns padded to their widest cell, two spaces apart; the last column is
// not padded. Widths count characters, not bytes, of UTF-8 text.
class TextTable {
 public:
  explicit TextTable(std::vector<std::string> headings);
  void AddRow(std::vector<std::string> cells);
  void Print(std::FILE* out) const;

 private:
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace nv::cli
