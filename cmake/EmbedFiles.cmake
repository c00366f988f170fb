# Turns binary files into C++ arrays linked into a target, so the executable carries its own
# icons and bitmaps. Each file becomes `extern const unsigned char <stem>_data[]` and `<stem>_size`.
function(embed_files target)
  foreach(file ${ARGN})
    get_filename_component(stem ${file} NAME_WE)
    set(out ${CMAKE_CURRENT_BINARY_DIR}/embedded/${stem}.cpp)
    # A relative path is the source tree's; an absolute one may be a file the build made.
    if(IS_ABSOLUTE ${file})
      set(in ${file})
    else()
      set(in ${PROJECT_SOURCE_DIR}/${file})
    endif()
    add_custom_command(OUTPUT ${out}
      COMMAND ${CMAKE_COMMAND} -DIN=${in} -DOUT=${out} -DNAME=${stem}
              -P ${PROJECT_SOURCE_DIR}/cmake/EmbedOne.cmake
      DEPENDS ${in} ${PROJECT_SOURCE_DIR}/cmake/EmbedOne.cmake
      VERBATIM)
    target_sources(${target} PRIVATE ${out})
  endforeach()
endfunction()
