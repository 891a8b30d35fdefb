# Release packages, made by CPack from what `cmake --install` puts in place:
#   Windows (cross build): quorvex-VERSION-win64.zip with quorvex-cli.exe, the
#     DLL with its import library, the static library, the headers, the
#     bundled templates, the README and the licence;
#   Linux: quorvex_VERSION_amd64.deb with quorvex, quorvex-cli, the library
#     and the templates in the usual places.
# `cpack --config <build>/CPackConfig.cmake` (or the target `package`) makes it.

install(DIRECTORY ${PROJECT_SOURCE_DIR}/templates/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/quorvex/templates COMPONENT quorvex
  FILES_MATCHING PATTERN "*.qvt")

set(CPACK_PACKAGE_NAME quorvex)
set(CPACK_PACKAGE_VENDOR "Quorvex")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Quorvex developers <quorvex@localhost>")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

if(WIN32)
  # A static library beside the DLL, of the same objects.
  add_library(quorvex_static STATIC $<TARGET_OBJECTS:quorvex_objects>)
  set_target_properties(quorvex_static PROPERTIES OUTPUT_NAME quorvex)
  install(TARGETS quorvex_static ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT quorvex)
  install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . COMPONENT quorvex)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME quorvex-${PROJECT_VERSION}-win64)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # quorvex_VERSION_ARCH.deb
  set(CPACK_DEBIAN_PACKAGE_SECTION devel)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)   # the Qt and C++ runtime packages it needs
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
endif()
include(CPack)
