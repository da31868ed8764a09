# Run as a script (cmake -P) by qavlux_embed_file in EmbedAssets.cmake:
# writes OUTPUT, a C++ source defining `std::span<const unsigned char> ACCESSOR()`
# over the bytes of INPUT, without the first 8 bytes when WITHOUT_PNG_SIGNATURE
# is ON (the file must then start with the PNG signature).

file(READ ${INPUT} hex HEX)
if(WITHOUT_PNG_SIGNATURE)
  string(SUBSTRING "${hex}" 0 16 signature)
  if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "${INPUT} does not start with a PNG signature")
  endif()
  string(SUBSTRING "${hex}" 16 -1 hex)
endif()
string(LENGTH "${hex}" digits)
if(digits EQUAL 0)
  message(FATAL_ERROR "${INPUT} holds no bytes to embed")
endif()
math(EXPR count "${digits} / 2")

# Twelve bytes to a line: break the hex digits into lines of 24 first.
string(REGEX REPLACE "(........................)" "\\1\n    " bytes "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${bytes}")
get_filename_component(name ${INPUT} NAME)

file(WRITE ${OUTPUT}.new
"// Generated at build time from assets/${name} (${count} bytes); not kept in the sources.
#include \"ui/core/EmbeddedImages.h\"

namespace {
constexpr unsigned char kBytes[${count}] = {
    ${bytes}
};
}  // namespace

std::span<const unsigned char> ${ACCESSOR}() { return kBytes; }
")
file(RENAME ${OUTPUT}.new ${OUTPUT})
