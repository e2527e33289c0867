// The SendKeys notation, read left to right: one-shot modifier marks, plain
// characters and key names in braces. Reading allocates nothing and takes time in
// proportion to the text, whatever it holds.
#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

#include "orvolib/sendkeys_tables.h"

namespace orvo::orvolib {

struct SendKeysToken {
  enum class Kind : uint8_t {
    OneShot,    // "!", "+", "^" or "#": a modifier for the next key only
    Character,  // a character to type (also a "{" that no "}" closes)
    KeyName,    // the text between braces
  };
  Kind kind = Kind::Character;
  char character = 0;          // OneShot and Character
  std::string_view name;       // KeyName: up to the first space
  std::string_view argument;   // KeyName: behind the space, leading spaces and tabs skipped
  size_t offset = 0;           // where the token starts in the text
  size_t length = 0;           // how many characters of the text it covers
};

inline bool IsOneShotMark(char c) { return c == '!' || c == '+' || c == '^' || c == '#'; }

// Splits the text between braces into its name and argument.
inline void SplitKeyName(std::string_view inside, std::string_view* name,
                         std::string_view* argument) {
  const size_t space = inside.find(' ');
  if (space == std::string_view::npos) {
    *name = inside;
    *argument = {};
    return;
  }
  *name = inside.substr(0, space);
  size_t start = space + 1;
  while (start < inside.size() && (inside[start] == ' ' || inside[start] == '\t')) ++start;
  *argument = inside.substr(start);
}

class SendKeysParser {
 public:
  explicit SendKeysParser(std::string_view text)
      : text_(text), lastClose_(text.rfind('}')) {}

  // The next token; false at the end of the text.
  bool Next(SendKeysToken* token) {
    if (pos_ >= text_.size()) return false;
    const char c = text_[pos_];
    *token = SendKeysToken{};
    token->offset = pos_;
    if (IsOneShotMark(c)) {
      token->kind = SendKeysToken::Kind::OneShot;
      token->character = c;
      token->length = 1;
    } else if (c == '{' && HasCloseAfter(pos_)) {
      const size_t close = text_.find('}', pos_ + 1);
      token->kind = SendKeysToken::Kind::KeyName;
      SplitKeyName(text_.substr(pos_ + 1, close - pos_ - 1), &token->name, &token->argument);
      token->length = close + 1 - pos_;
    } else {
      token->kind = SendKeysToken::Kind::Character;
      token->character = c;
      token->length = 1;
    }
    pos_ += token->length;
    return true;
  }

 private:
  // Knowing the last "}" keeps a text full of unclosed "{" linear.
  bool HasCloseAfter(size_t pos) const {
    return lastClose_ != std::string_view::npos && lastClose_ > pos;
  }

  std::string_view text_;
  size_t lastClose_;
  size_t pos_ = 0;
};

enum class KeyForm : uint8_t { Count, Down, Up, On, Off };

struct KeyArgument {
  KeyForm form = KeyForm::Count;
  int32_t count = 1;  // at least 1 in the Count form, 1 in the others
};

// The leading decimal integer of a text (optional sign), 0 when there is none.
// Saturates at the 32-bit limits instead of overflowing.
inline int32_t LeadingInteger(std::string_view text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  constexpr int64_t kLimit = int64_t(std::numeric_limits<int32_t>::max()) + 1;
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit;  // stays bounded however many digits follow
  }
  if (negative) return value >= kLimit ? std::numeric_limits<int32_t>::min() : int32_t(-value);
  return value >= kLimit ? std::numeric_limits<int32_t>::max() : int32_t(value);
}

inline KeyArgument ParseKeyArgument(std::string_view argument) {
  KeyArgument a;
  if (EqualsIgnoringCase(argument, "down")) {
    a.form = KeyForm::Down;
  } else if (EqualsIgnoringCase(argument, "up")) {
    a.form = KeyForm::Up;
  } else if (EqualsIgnoringCase(argument, "on")) {
    a.form = KeyForm::On;
  } else if (EqualsIgnoringCase(argument, "off")) {
    a.form = KeyForm::Off;
  } else {
    const int32_t n = LeadingInteger(argument);
    a.count = n < 1 ? 1 : n;
  }
  return a;
}

}  // namespace orvo::orvolib
