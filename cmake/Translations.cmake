# The program's translations: every res/translations/miravell_<language>.ts (Qt Linguist) is
# compiled by lrelease into a .qm file that the program carries, like its icons. A new file there
# is a new language: the list below is made from the files found.
find_program(MIRAVELL_LRELEASE NAMES lrelease lrelease-qt6
             HINTS ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_BINS} ${QT6_INSTALL_PREFIX}/${QT6_INSTALL_LIBEXECS} /usr/lib/qt6/bin
             REQUIRED)

# miravell_translations(<target> <folder>): compiles the folder's .ts files, links them into the
# target and writes compiled_translations.h, the table of (language, data, size) it includes; sets
# MIRAVELL_LANGUAGES and MIRAVELL_QM_FILES.
function(miravell_translations target folder)
  file(GLOB ts_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/miravell_*.ts)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/translations)
  set(declarations "")
  set(entries "")
  set(languages "")
  set(qm_files "")
  foreach(ts IN LISTS ts_files)
    get_filename_component(stem ${ts} NAME_WE)
    string(REPLACE "miravell_" "" language ${stem})
    set(qm ${dir}/${stem}.qm)
    add_custom_command(OUTPUT ${qm}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
      COMMAND ${MIRAVELL_LRELEASE} -silent ${ts} -qm ${qm}
      DEPENDS ${ts}
      VERBATIM)
    embed_files(${target} ${qm})
    list(APPEND languages ${language})
    list(APPEND qm_files ${qm})
    string(APPEND declarations "extern const unsigned char ${stem}_data[];\nextern const std::size_t ${stem}_size;\n")
    string(APPEND entries "    {\"${language}\", ${stem}_data, ${stem}_size},\n")
  endforeach()
  set(header ${dir}/compiled_translations.h)
  file(CONFIGURE OUTPUT ${header} CONTENT "// Written by the build from ${folder}/*.ts.
#pragma once
#include <cstddef>

${declarations}
struct CompiledTranslation {
    const char* language;
    const unsigned char* data;
    std::size_t size;
};

inline const CompiledTranslation kCompiledTranslations[] = {
${entries}};
")
  target_include_directories(${target} PRIVATE ${dir})
  # For the desktop entry and the metadata (packaging/Packaging.cmake).
  set(MIRAVELL_LANGUAGES ${languages} PARENT_SCOPE)
  set(MIRAVELL_QM_FILES ${qm_files} PARENT_SCOPE)
endfunction()
