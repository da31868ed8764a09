# Compiles the pictures of assets/ into a target as byte arrays.
#
# At build time each picture file becomes one .cpp in the build tree that
# defines its accessor from ui/core/EmbeddedImages.h, so nothing generated is
# kept in the sources and an edited picture is picked up by the next build.
# The pictures themselves are drawn by tools/make-assets/make_assets.py.

set(QAVLUX_EMBED_FILE_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFile.cmake)

# qavlux_embed_file(target file accessor [WITHOUT_PNG_SIGNATURE])
# Adds the source that defines `std::span<const unsigned char> accessor()` over
# the file's bytes; WITHOUT_PNG_SIGNATURE leaves out the 8-byte PNG signature.
function(qavlux_embed_file target file accessor)
  cmake_parse_arguments(ARG "WITHOUT_PNG_SIGNATURE" "" "" ${ARGN})
  set(skip OFF)
  if(ARG_WITHOUT_PNG_SIGNATURE)
    set(skip ON)
  endif()
  set(output ${CMAKE_CURRENT_BINARY_DIR}/embedded/${accessor}.cpp)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${output} -DACCESSOR=${accessor}
            -DWITHOUT_PNG_SIGNATURE=${skip} -P ${QAVLUX_EMBED_FILE_SCRIPT}
    DEPENDS ${file} ${QAVLUX_EMBED_FILE_SCRIPT}
    COMMENT "Embedding ${file}"
    VERBATIM)
  target_sources(${target} PRIVATE ${output})
endfunction()

# The toolkit's pictures. Which ones are stored without their PNG signature is
# fixed by their users, who put it back when they decode them.
function(qavlux_embed_images target)
  set(dir ${PROJECT_SOURCE_DIR}/assets)
  qavlux_embed_file(${target} ${dir}/main-background.jpg MainBackgroundJpeg)
  qavlux_embed_file(${target} ${dir}/message-box-backdrop.png MessageBoxBackdropPng)
  qavlux_embed_file(${target} ${dir}/message-box-icons.png MessageBoxIconsPng)
  qavlux_embed_file(${target} ${dir}/sys-button-sprite.png SysButtonSpritePng WITHOUT_PNG_SIGNATURE)
  qavlux_embed_file(${target} ${dir}/skinned-button-skin.png SkinnedButtonSkinPng)
  qavlux_embed_file(${target} ${dir}/list-check-box-glyphs.png ListCheckBoxGlyphsPng WITHOUT_PNG_SIGNATURE)
  qavlux_embed_file(${target} ${dir}/radio-glyphs.png RadioGlyphSpritePng WITHOUT_PNG_SIGNATURE)
  qavlux_embed_file(${target} ${dir}/menu-check-mark.png MenuCheckMarkPng)
endfunction()
