# Publishes the library quorvex (support components, object model, walker) to
# other programs: `cmake --install` puts the library (shared or static, as
# BUILD_SHARED_LIBS says), its public headers under include/quorvex/, a CMake
# package (find_package(Quorvex), target Quorvex::quorvex), a pkg-config file,
# the licence and the changelog into the prefix. All of it is
# the install component "quorvex": `cmake --install <build> --component
# quorvex` installs the package alone.
#
# The public headers keep their folders (include/quorvex/model/project.h and
# so on) and include one another as <quorvex/model/...>, so a client's
# include path holds include/ alone.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The published interface. Headers used only inside the model (readers, block
# scan, property table, text helpers) are left out on purpose: what a client
# can include is listed here and nowhere else.
set(QUORVEX_PUBLIC_HEADERS
  components/export.h
  components/diagnostics.h
  components/string_list.h
  model/model_object.h
  model/constants.h
  model/collection.h
  model/project.h
  model/class_module.h
  model/member.h
  model/parameter.h
  model/structure.h
  model/enumeration.h
  walker/lib_user.h
  walker/lib_walker.h
  writer/progress_sink.h
  writer/run_types.h
  writer/documentation_run.h)

set(QUORVEX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/quorvex)
set(QUORVEX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quorvex)

# The umbrella header, made from the list above so the two cannot drift apart.
# It lands in generated/quorvex/, so <quorvex/quorvex.h> also works in the tree.
set(QUORVEX_UMBRELLA_INCLUDES "#include <quorvex/quorvex_version.h>\n")
foreach(header ${QUORVEX_PUBLIC_HEADERS})
  string(APPEND QUORVEX_UMBRELLA_INCLUDES "#include <quorvex/${header}>\n")
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/quorvex.h.in
  ${PROJECT_BINARY_DIR}/generated/quorvex/quorvex.h @ONLY)

target_include_directories(quorvex PUBLIC
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
# The headers need C++17 (std::variant, std::string_view); clients may use more.
target_compile_features(quorvex PUBLIC cxx_std_17)
set_target_properties(quorvex PROPERTIES EXPORT_NAME quorvex)

install(TARGETS quorvex EXPORT QuorvexTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT quorvex
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT quorvex
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT quorvex)

foreach(header ${QUORVEX_PUBLIC_HEADERS})
  get_filename_component(header_dir ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/${header}
    DESTINATION ${QUORVEX_INSTALL_INCLUDEDIR}/${header_dir} COMPONENT quorvex)
endforeach()
install(FILES
  ${PROJECT_BINARY_DIR}/generated/quorvex/quorvex_version.h
  ${PROJECT_BINARY_DIR}/generated/quorvex/quorvex.h
  DESTINATION ${QUORVEX_INSTALL_INCLUDEDIR} COMPONENT quorvex)

# CMake package: exported target, config and version files (relocatable).
install(EXPORT QuorvexTargets
  NAMESPACE Quorvex::
  FILE QuorvexTargets.cmake
  DESTINATION ${QUORVEX_INSTALL_CMAKEDIR} COMPONENT quorvex)
configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/QuorvexConfig.cmake.in
  ${PROJECT_BINARY_DIR}/package/QuorvexConfig.cmake
  INSTALL_DESTINATION ${QUORVEX_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/package/QuorvexConfigVersion.cmake
  VERSION ${PROJECT_VERSION}
  COMPATIBILITY SameMajorVersion)
install(FILES
  ${PROJECT_BINARY_DIR}/package/QuorvexConfig.cmake
  ${PROJECT_BINARY_DIR}/package/QuorvexConfigVersion.cmake
  DESTINATION ${QUORVEX_INSTALL_CMAKEDIR} COMPONENT quorvex)

# pkg-config file. Its prefix is worked out from where the file lies, so an
# install with `cmake --install --prefix <elsewhere>` stays correct.
file(RELATIVE_PATH QUORVEX_PC_TO_PREFIX
  /prefix/${CMAKE_INSTALL_LIBDIR}/pkgconfig /prefix)
string(REGEX REPLACE "/$" "" QUORVEX_PC_TO_PREFIX "${QUORVEX_PC_TO_PREFIX}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/quorvex.pc.in
  ${PROJECT_BINARY_DIR}/package/quorvex.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/package/quorvex.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT quorvex)

# The licence and the list of changes go with the library.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE ${PROJECT_SOURCE_DIR}/CHANGELOG.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT quorvex)

# The test install_client: installs the component into prefixes inside the
# build tree, once from this build and once from a build of the other kind of
# library (shared or static), builds examples/client against each with a
# configure of its own and runs it on small projects and the example projects;
# it also checks what the shared library exports.
if(QUORVEX_BUILD_TESTS)
  set(QUORVEX_CLIENT_FLAGS "")
  if(QUORVEX_SANITIZE)
    set(QUORVEX_CLIENT_FLAGS "-fsanitize=address,undefined")
  endif()
  add_test(NAME install_client
    COMMAND ${CMAKE_COMMAND}
      -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
      -DBUILD_DIR=${PROJECT_BINARY_DIR}
      -DOTHER_BUILD_DIR=${PROJECT_BINARY_DIR}/install_client_other_library
      -DWORK_DIR=${PROJECT_BINARY_DIR}/install_client_test
      -DCONFIG=$<CONFIG>
      -DGENERATOR=${CMAKE_GENERATOR}
      -DCXX_COMPILER=${CMAKE_CXX_COMPILER}
      -DCLIENT_FLAGS=${QUORVEX_CLIENT_FLAGS}
      -DSANITIZE=${QUORVEX_SANITIZE}
      -DSHARED=${BUILD_SHARED_LIBS}
      -DVERSION=${PROJECT_VERSION}
      -DLIBDIR=${CMAKE_INSTALL_LIBDIR}
      -P ${PROJECT_SOURCE_DIR}/tests/install_client_test.cmake)
  set_tests_properties(install_client PROPERTIES TIMEOUT 900 RUN_SERIAL TRUE)
endif()
