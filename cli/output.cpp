/*
 * Turns the tool's data into terminal text: printf-style strings, collapsed message lines,
 * date-time and uid texts, indented JSON and aligned tables. Utf8SequenceLength walks text byte by
 * byte for both JSON escaping and character counting. So a byte that starts no valid sequence
 * counts as one character and, in JSON, is re-encoded from Windows-1252 into UTF-8. JsonWriter
 * keeps one flag per open container plus a flag for a key just written. Every value call passes
 * through BeforeValue so commas, newlines and indentation come first, and each Begin needs its
 * matching End before Text is complete.
 */
#include "cli/output.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace nv::cli {
namespace {

// Windows-1252 characters of the bytes 0x80-0x9F; the five bytes that code
// page leaves undefined keep their own value. Bytes 0xA0-0xFF are Latin-1.
constexpr char16_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The length of the valid UTF-8 sequence at text[i], or 0 when the byte
// there does not start one (overlong forms and surrogates included).
std::size_t Utf8SequenceLength(const std::string& text, std::size_t i) {
  // Reads bytes as unsigned so the comparisons against 0x80 and the masks work where char is
  // signed.
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) return 1;
  // Lead byte pattern, sequence length, smallest code it may carry.
  struct Form {
    unsigned char mask, pattern;
    std::size_t length;
    unsigned int minimum;
  };
  // The three patterns exclude one another, so at most one form matches. Continuation bytes
  // 0x80-0xBF and leads 0xF8-0xFF match none and return 0.
  constexpr Form kForms[] = {{0xE0, 0xC0, 2, 0x80}, {0xF0, 0xE0, 3, 0x800}, {0xF8, 0xF0, 4, 0x10000}};
  const Form* form = nullptr;
  for (const Form& candidate : kForms) {
    if ((lead & candidate.mask) == candidate.pattern) form = &candidate;
  }
  if (form == nullptr) return 0;
  const std::size_t length = form->length;
  const unsigned int minimum = form->minimum;
  // The bits the mask leaves free start the code: for lead 0xE2, 0xE2 & 0x0F gives 0x02.
  unsigned int code = lead & static_cast<unsigned char>(~form->mask);
  // Checked before reading any continuation byte, so a sequence cut off by the end of the text
  // yields 0 instead of reading past it.
  if (i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // For E2 82 AC: 0x02, then (0x02 << 6) | 0x02 = 0x82, then (0x82 << 6) | 0x2C = 0x20AC.
    code = (code << 6) | (byte(i + k) & 0x3F);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // Rejects overlong forms, such as C0 80 decoding to 0, which is below 0x80. Also rejects codes
  // above 0x10FFFF, such as those from leads F5-F7.
  return code < minimum || code > 0x10FFFF || surrogate ? 0 : length;
}

// Writes at most three bytes, which is enough for any char16_t.
void AppendCodePoint(std::string& out, char16_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// Bytes below 0x80 and from 0xA0 keep their own value as the code point.
char16_t Windows1252(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

// Escapes are tested only on single-byte sequences. Multibyte leads are 0xC0 or above, so they
// reach the plain copy untouched.
void AppendJsonString(std::string& out, const std::string& text) {
  out += '"';
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8SequenceLength(text, i);
    if (length == 0) {
      AppendCodePoint(out, Windows1252(c));
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F) {
      out += Printf("\\u%04x", c);
    } else {
      out.append(text, i, length);
    }
    i += length;
  }
  out += '"';
}

}  // namespace

std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  // The count rises once per step. An invalid byte advances by one, so C3 A9 counts 1 and a lone
  // E9 also counts 1.
  for (std::size_t i = 0; i < text.size(); ++count) {
    const std::size_t length = Utf8SequenceLength(text, i);
    i += length == 0 ? 1 : length;
  }
  return count;
}

std::string Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  // The null-buffer call only measures the result but consumes args, hence the copy for the second
  // pass. A negative result yields an empty string.
  const int needed = std::vsnprintf(nullptr, 0, format, args);
  va_end(args);
  std::string text(needed > 0 ? static_cast<std::size_t>(needed) : 0, '\0');
  // The size passed is one more than the text because vsnprintf also writes the terminating NUL,
  // which lands in the string's own terminator slot.
  if (needed > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
  va_end(again);
  return text;
}

// Each run of whitespace becomes one space, and leading and trailing runs vanish: "  a\n\n b "
// gives "a b".
std::string OneLine(const std::string& text) {
  std::string line;
  bool pendingSpace = false;
  for (const char c : text) {
    if (c == '\n' || c == '\r' || c == ' ' || c == '\t') {
      pendingSpace = !line.empty();
      continue;
    }
    if (pendingSpace) line += ' ';
    pendingSpace = false;
    line += c;
  }
  return line;
}

std::string FormatDateTime(const DateTime& value) {
  if (!value.IsValid() || value.Year() == DateTime::kFieldError) return "invalid";
  std::string text = Printf("%04d-%02d-%02d %02d:%02d", value.Year(), value.Month(), value.Day(),
                            value.Hour(), value.Minute());
  // Seconds are shown only when nonzero, so 10:00:00 prints as "10:00" and 10:00:30 as "10:00:30".
  if (value.Second() != 0) text += Printf(":%02d", value.Second());
  return text;
}

std::string IsoDateTime(const DateTime& value) {
  if (!value.IsValid() || value.Year() == DateTime::kFieldError) return "invalid";
  return Printf("%04d-%02d-%02dT%02d:%02d:%02d", value.Year(), value.Month(), value.Day(),
                value.Hour(), value.Minute(), value.Second());
}

// Zero-padded lowercase hex: 0x1A2B gives "00001a2b".
std::string UidText(std::uint32_t uid) { return Printf("%08x", uid); }

// ---- JSON -------------------------------------------------------------------

void JsonWriter::BeforeValue() {
  // A value after a key stays on the key's line with no separator.
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (empty_.empty()) return;
  // A comma goes before the second and later members only. Each member then starts a new line
  // indented two spaces per open level.
  if (!empty_.back()) out_ += ',';
  empty_.back() = false;
  out_ += '\n';
  out_.append(2 * empty_.size(), ' ');
}

void JsonWriter::Open(char bracket) {
  BeforeValue();
  out_ += bracket;
  empty_.push_back(true);
}

// Must follow a matching Open. BeginObject, Key("a"), Number(1), EndObject gives {, newline, two
// spaces, "a": 1, newline, }, newline. An empty container closes as {} on one line.
void JsonWriter::Close(char bracket) {
  const bool wasEmpty = empty_.back();
  empty_.pop_back();
  if (!wasEmpty) {
    out_ += '\n';
    out_.append(2 * empty_.size(), ' ');
  }
  out_ += bracket;
  if (empty_.empty()) out_ += '\n';
}

void JsonWriter::BeginObject() { Open('{'); }
void JsonWriter::EndObject() { Close('}'); }
void JsonWriter::BeginArray() { Open('['); }
void JsonWriter::EndArray() { Close(']'); }

void JsonWriter::Key(const char* name) {
  BeforeValue();
  // Member names are escaped like any string value.
  AppendJsonString(out_, name);
  out_ += ": ";
  afterKey_ = true;
}

void JsonWriter::String(const std::string& text) {
  BeforeValue();
  AppendJsonString(out_, text);
}

void JsonWriter::Number(long long value) {
  BeforeValue();
  out_ += Printf("%lld", value);
}

void JsonWriter::Bool(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
}

void JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
}

// When present is false, value is ignored.
void JsonWriter::DateTimeOrNull(const DateTime& value, bool present) {
  if (present) {
    String(IsoDateTime(value));
  } else {
    Null();
  }
}

// ---- Tables -----------------------------------------------------------------

TextTable::TextTable(std::vector<std::string> headings) { rows_.push_back(std::move(headings)); }

// Rows may differ in length; row 0 holds the headings.
void TextTable::AddRow(std::vector<std::string> cells) { rows_.push_back(std::move(cells)); }

void TextTable::Print(std::FILE* out) const {
  std::vector<std::size_t> widths;
  for (const auto& row : rows_) {
    // There is one width per column of the longest row, each the widest cell's character count.
    if (widths.size() < row.size()) widths.resize(row.size(), 0);
    for (std::size_t c = 0; c < row.size(); ++c) {
      widths[c] = std::max(widths[c], CharacterCount(row[c]));
    }
  }
  for (const auto& row : rows_) {
    std::string line;
    for (std::size_t c = 0; c < row.size(); ++c) {
      line += row[c];
      // Padding is width minus own count plus two: a width of 5 and cell "ab" give 5 spaces. The
      // last cell gets none, so lines carry no trailing spaces.
      if (c + 1 < row.size()) line.append(widths[c] - CharacterCount(row[c]) + 2, ' ');
    }
    std::fprintf(out, "%s\n", line.c_str());
  }
}

}  // namespace nv::cli
