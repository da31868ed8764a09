#pragma once
// Reading a fuzzer's bytes as the values a harness needs, and the check that
// turns a broken property into a crash libFuzzer records. Works with any
// compiler: the same harnesses build for libFuzzer (clang) and for the replay
// driver (the sanitizer build's own compiler), where FuzzedDataProvider from
// clang's headers is not available.
//
// Every Take* is deterministic and total: past the end of the input it gives
// 0, the low end of a range, or an empty text, so every input is a valid run.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>

class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  bool Empty() const { return m_pos >= m_size; }
  std::size_t Remaining() const { return Empty() ? 0 : m_size - m_pos; }

  std::uint8_t TakeByte() { return Empty() ? 0 : m_data[m_pos++]; }

  // A value in [low, high] from one byte (two when the range needs them).
  int TakeInt(int low, int high) {
    const auto span = static_cast<std::uint32_t>(high - low) + 1;
    std::uint32_t raw = TakeByte();
    if (span > 256) raw = raw << 8 | TakeByte();
    return low + static_cast<int>(raw % span);
  }

  bool TakeBool() { return TakeByte() & 1; }

  // A text of at most `maxBytes` bytes whose length comes first (one byte).
  std::string TakeText(std::size_t maxBytes) {
    const std::uint8_t wanted = TakeByte();  // read before Remaining(): it counts this byte no more
    const std::size_t length = std::min<std::size_t>(wanted, std::min(maxBytes, Remaining()));
    std::string text(reinterpret_cast<const char*>(m_data + m_pos), length);
    m_pos += length;
    return text;
  }

  // Everything not read yet.
  std::string TakeRest() {
    std::string text(reinterpret_cast<const char*>(m_data + m_pos), Remaining());
    m_pos = m_size;
    return text;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

// The text with every unit outside printable ASCII escaped ("\xD6" for a
// byte, "\u4E2D" for a UTF-16 unit), for the message of a broken property.
template <typename Unit>
std::string Printable(std::basic_string_view<Unit> text) {
  std::string out;
  for (Unit unit : text) {
    const auto value = static_cast<unsigned>(static_cast<std::make_unsigned_t<Unit>>(unit));
    char buffer[8];
    if (value >= 0x20 && value < 0x7F) {
      out.push_back(static_cast<char>(value));
    } else {
      std::snprintf(buffer, sizeof buffer, sizeof(Unit) == 1 ? "\\x%02X" : "\\u%04X", value);
      out += buffer;
    }
  }
  return out;
}

// Stops the run with a message when a property does not hold: libFuzzer
// keeps the input as a crash, the replay test fails.
inline void FuzzCheck(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", property);
  std::abort();
}
