# cmake -DINPUT=font.ttf -DOUTPUT=EmbeddedFontData.cpp -DFUNCTION=EmbeddedListingFont -P EmbedFile.cmake
# Writes a C++ source defining FUNCTION() over INPUT's bytes (none if INPUT is empty).
set(bytes "")
set(size 0)
if(INPUT)
  file(READ "${INPUT}" hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "((0x..,){24})" "\\1\n" bytes "${bytes}")
endif()
if(size EQUAL 0)
  set(body "  return {};")
  set(data "")
else()
  set(data "alignas(4) const std::uint8_t kFont[${size}] = {\n${bytes}\n};\n")
  set(body "  return {kFont, sizeof kFont};")
endif()
if(INPUT)
  set(origin "from ${INPUT}")
else()
  set(origin "without a font file")
endif()
file(WRITE "${OUTPUT}.tmp" "// Generated ${origin} by EmbedFile.cmake; do not edit.
#include \"cli/EmbeddedFont.h\"

namespace listorama {
namespace {
${data}}  // namespace

std::span<const std::uint8_t> ${FUNCTION}() {
${body}
}

}  // namespace listorama
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
