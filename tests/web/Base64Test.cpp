// Base64 against the test vectors of RFC 4648 section 10 and the inputs a
// damaged settings file or a broken header may hold.
#include "web/Base64.h"

#include <gtest/gtest.h>

namespace {

TEST(Base64Test, Rfc4648VectorsBothWays) {
  const struct {
    const char* bytes;
    const char* text;
  } rows[] = {
      {"", ""},         {"f", "Zg=="},        {"fo", "Zm8="},         {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(Base64Encode(row.bytes), row.text) << row.bytes;
    EXPECT_EQ(Base64Decode(row.text), std::optional<std::string>(row.bytes)) << row.text;
  }
}

TEST(Base64Test, EveryByteValueSurvivesTheRoundTrip) {
  std::string bytes;
  for (int value = 0; value < 256; ++value) bytes += static_cast<char>(value);
  // Lengths 254..256 end in each of the three group shapes.
  for (std::size_t length = 254; length <= 256; ++length) {
    const std::string piece = bytes.substr(0, length);
    EXPECT_EQ(Base64Decode(Base64Encode(piece)), std::optional<std::string>(piece)) << length;
  }
  EXPECT_EQ(Base64Encode(std::string("\xFB\xFF", 2)), "+/8=");  // the last two alphabet characters
}

TEST(Base64Test, RefusesWhatIsNotCanonical) {
  const char* rows[] = {
      "Zg",        // no padding
      "Zg=",       // a length not a multiple of four
      "Z===",      // three padding characters
      "Zg==Zg==",  // padding before the end
      "Zh==",      // padded bits not zero
      "Zm9=",      // the same with one padding character
      "Zm 9",      // a space
      "Zm9v\n",    // a line break
      "Zm\x80v",   // a byte outside ASCII
      "=Zm9",      // padding first
  };
  for (const char* row : rows) EXPECT_EQ(Base64Decode(row), std::nullopt) << row;
}

}  // namespace
