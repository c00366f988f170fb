# Installing Miravell on a desktop (cmake --install) and its Debian package (cpack -G DEB).
include(GNUInstallDirs)
set(MIRAVELL_APP_ID example.ostrelin.Miravell)
set(MIRAVELL_RELEASE 1.2)
set(MIRAVELL_ICON_SIZES 16 32 48 64 128 256)

# The running program names its desktop entry, so docks and compositors show its icon.
target_compile_definitions(framework PRIVATE DESKTOP_FILE_NAME="${MIRAVELL_APP_ID}")

# The desktop entry and the metadata are written in English here and get every language's texts
# from the program's compiled translations (contexts "Desktop entry" and "AppStream").
add_executable(translate_entries packaging/translate_entries.cpp)
target_link_libraries(translate_entries PRIVATE Qt6::Core)
set(l10n_args "")
foreach(language qm IN ZIP_LISTS MIRAVELL_LANGUAGES MIRAVELL_QM_FILES)
  list(APPEND l10n_args "${language}=${qm}")
endforeach()
set(l10n_entries "")
foreach(kind desktop metainfo)
  set(name ${MIRAVELL_APP_ID}.desktop)
  if(kind STREQUAL "metainfo")
    set(name ${MIRAVELL_APP_ID}.metainfo.xml)
  endif()
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/packaging/${name}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/packaging
    COMMAND translate_entries ${kind} ${PROJECT_SOURCE_DIR}/packaging/${name} ${PROJECT_BINARY_DIR}/packaging/${name} ${l10n_args}
    DEPENDS translate_entries ${PROJECT_SOURCE_DIR}/packaging/${name} ${MIRAVELL_QM_FILES}
    VERBATIM)
  list(APPEND l10n_entries ${PROJECT_BINARY_DIR}/packaging/${name})
endforeach()
add_custom_target(translated_entries ALL DEPENDS ${l10n_entries})

install(TARGETS miravell RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/packaging/${MIRAVELL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_BINARY_DIR}/packaging/${MIRAVELL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size IN LISTS MIRAVELL_ICON_SIZES)
  install(FILES packaging/icons/${size}x${size}/${MIRAVELL_APP_ID}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME miravell)
set(CPACK_PACKAGE_VERSION ${MIRAVELL_RELEASE})
set(CPACK_PACKAGE_VENDOR "Ostrelin Software")
set(CPACK_PACKAGE_CONTACT "Ostrelin Software <miravell@ostrelin.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small sound recorder that saves WAV files")
set(CPACK_PACKAGE_DESCRIPTION "Miravell records sound from the default input in one window: choose a format,
record, stop, play back with pause and resume, follow the position on a slider,
and save as a WAV file.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "http://www.ostrelin.example/miravell/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The web links and the help page open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
include(CPack)

# The installed tree and the package hold exactly these files; the entries and metadata validate.
add_test(NAME install COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/check_install.sh
         ${CMAKE_COMMAND} ${PROJECT_BINARY_DIR} ${CMAKE_INSTALL_PREFIX})
add_test(NAME package COMMAND bash ${PROJECT_SOURCE_DIR}/tests/install/check_package.sh
         ${CMAKE_CPACK_COMMAND} ${PROJECT_BINARY_DIR} ${MIRAVELL_RELEASE})
set_tests_properties(install package PROPERTIES TIMEOUT 300 LABELS "packaging;fast")

miravell_tests(packaging)
if(TARGET test_packaging)
  target_link_libraries(test_packaging PRIVATE Qt6::Gui)
  target_compile_definitions(test_packaging PRIVATE MIRAVELL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
