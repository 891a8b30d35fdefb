# Installs the library into fresh prefixes, once as a shared and once as a
# static library, and for each builds examples/client against it with a
# configure of its own (find_package) and once more with the flags pkg-config
# gives, both at C++17 with every warning an error, and checks what the
# client prints: the outline of a small project, each member of the example
# projects with its class, file and line, and the warnings of a project with
# a missing class file. It also checks that the shared library exports only
# what the public headers declare.
#
# The build folder of the tree gives the variant BUILD_SHARED_LIBS chose; the
# other variant is built from the same sources in OTHER_BUILD_DIR, which is
# kept between runs so that only the first run compiles it.
#
# Run by ctest as the test install_client; expects -DSOURCE_DIR, -DBUILD_DIR,
# -DOTHER_BUILD_DIR, -DWORK_DIR, -DCONFIG, -DGENERATOR, -DCXX_COMPILER,
# -DCLIENT_FLAGS, -DSANITIZE, -DSHARED, -DVERSION and -DLIBDIR.

cmake_minimum_required(VERSION 3.20)

function(run what)
  execute_process(COMMAND ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
  set(run_error "${err}" PARENT_SCOPE)
endfunction()

function(expect_text what actual expected)
  if(NOT actual STREQUAL expected)
    message(FATAL_ERROR "${what}: got\n---\n${actual}---\nexpected\n---\n${expected}---")
  endif()
endfunction()

# Class modules are written as the VB editor writes them, with CRLF line ends.
function(write_crlf path text)
  string(REPLACE "\n" "\r\n" text "${text}")
  file(WRITE ${path} "${text}")
endfunction()

# The lines of a file as a list that keeps empty lines (CRLF or LF ends).
function(read_lines path out)
  file(READ ${path} content)
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" ";" content "${content}")
  set(${out} "${content}" PARENT_SCOPE)
endfunction()

set(project_dir ${WORK_DIR}/project)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${project_dir})
set(config_args)
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()
set(strict_flags "-Wall -Wextra -Wpedantic -Werror ${CLIENT_FLAGS}")
separate_arguments(strict_list UNIX_COMMAND "${strict_flags}")
separate_arguments(extra UNIX_COMMAND "${CLIENT_FLAGS}")

# 1. A small project: one exposed class with every kind of member, a type and
#    an enumeration, and a private class that the walk must leave out.
write_crlf(${project_dir}/demo.vbp [[Type=OleDll
Class=Shape; Shape.cls
Class=Helper; Helper.cls
Title="Demo Shapes"
Name="DemoShapes"
]])
write_crlf(${project_dir}/Shape.cls [[VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Shape"
Attribute VB_GlobalNameSpace = False
Attribute VB_Creatable = True
Attribute VB_PredeclaredId = False
Attribute VB_Exposed = True
Attribute VB_Description = "A plane figure"
Option Explicit

Public Type Point
    X As Long

    Y As Long
End Type

Public Enum ShapeKind
    skCircle = 1
    skSquare
    skTriangle = 5
End Enum

Public Caption As String
Private mRadius As Double

Public Function Area(ByVal r As Double) As Double
Attribute Area.VB_Description = "The area"
    Area = 3.14159 * r * r
End Function

Public Sub Move(ByVal dx As Long, _
                ByVal dy As Long)
End Sub

Public Property Get Radius() As Double
    Radius = mRadius
End Property

Public Property Let Radius(ByVal value As Double)
    mRadius = value
End Property

Public Property Get Kind() As ShapeKind
End Property

Public Property Let Tag(ByVal RHS As String)
End Property

Public Event Changed(ByVal what As String)

Private Sub Class_Initialize()
End Sub
]])
write_crlf(${project_dir}/Helper.cls [[VERSION 1.0 CLASS
BEGIN
  MultiUse = -1  'True
END
Attribute VB_Name = "Helper"
Attribute VB_Creatable = True
Attribute VB_Exposed = False
Option Explicit

Public Function Secret() As Long
End Function
]])
set(expected_outline [[Project Demo Shapes
Classes
  Shape (MultiUse)
    Property Caption() As String [read/write]
    Function Area(ByVal r As Double) As Double
    Sub Move(ByVal dx As Long, ByVal dy As Long)
    Property Radius() As Double [read/write]
    Property Kind() As ShapeKind [read-only]
    Property Tag() As String [write-only]
    Event Changed(ByVal what As String)
Structures
  Point
    X As Long
    Y As Long
Enumerations
  ShapeKind
    skCircle = 1
    skSquare = 2
    skTriangle = 5
]])

# A project whose second class file is missing: its warning names the
# project file and the "Class=" line.
write_crlf(${project_dir}/lost.vbp [[Type=OleDll
Class=Shape; Shape.cls
Class=Missing; Missing.cls
Title="Lost"
]])

# 2. One variant of the library, built in `build`, installed into `prefix`.
function(test_variant kind build)
  set(prefix ${WORK_DIR}/${kind}/prefix)
  run("cmake --install (${kind})" ${CMAKE_COMMAND} --install ${build} --prefix ${prefix}
    --component quorvex ${config_args})
  if(kind STREQUAL "shared")
    set(library ${LIBDIR}/libquorvex.so)
  else()
    set(library ${LIBDIR}/libquorvex.a)
  endif()
  foreach(installed
      ${library}
      include/quorvex/quorvex.h
      include/quorvex/quorvex_version.h
      ${LIBDIR}/cmake/Quorvex/QuorvexConfig.cmake
      ${LIBDIR}/cmake/Quorvex/QuorvexConfigVersion.cmake
      ${LIBDIR}/pkgconfig/quorvex.pc
      share/doc/Quorvex/LICENSE
      share/doc/Quorvex/CHANGELOG.md)
    if(NOT EXISTS ${prefix}/${installed})
      message(FATAL_ERROR "${kind}: not installed: ${installed}")
    endif()
  endforeach()

  # Configure and build the client against the prefix only.
  set(client_build ${WORK_DIR}/${kind}/client)
  run("configure the client (${kind})" ${CMAKE_COMMAND}
    -S ${SOURCE_DIR}/examples/client -B ${client_build} -G ${GENERATOR}
    -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DCMAKE_BUILD_TYPE=${CONFIG}
    -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    "-DCMAKE_CXX_FLAGS=${strict_flags}"
    "-DCMAKE_EXE_LINKER_FLAGS=${CLIENT_FLAGS}")
  string(FIND "${run_output}" "Quorvex ${VERSION} in ${prefix}/" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${kind}: the client did not find Quorvex ${VERSION} in the prefix:\n${run_output}")
  endif()
  run("build the client (${kind})" ${CMAKE_COMMAND} --build ${client_build} ${config_args})
  file(GLOB_RECURSE client LIST_DIRECTORIES false ${client_build}/quorvex-outline ${client_build}/quorvex-outline.exe)
  if(NOT client)
    message(FATAL_ERROR "${kind}: no quorvex-outline in ${client_build}")
  endif()
  list(GET client 0 client)
  check_client(${kind} ${client})

  # The same client built with the flags pkg-config gives.
  find_program(PKG_CONFIG NAMES pkg-config pkgconf)
  if(NOT PKG_CONFIG)
    message(STATUS "pkg-config not found: its part of the test is skipped")
    return()
  endif()
  set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
  run("pkg-config --modversion" ${PKG_CONFIG} --modversion quorvex)
  expect_text("pkg-config version" "${run_output}" "${VERSION}\n")
  run("pkg-config --cflags" ${PKG_CONFIG} --cflags quorvex)
  separate_arguments(cflags UNIX_COMMAND "${run_output}")
  run("pkg-config --libs" ${PKG_CONFIG} --libs quorvex)
  separate_arguments(libs UNIX_COMMAND "${run_output}")
  set(pc_client ${WORK_DIR}/${kind}/outline-pc)
  run("build the client with pkg-config (${kind})" ${CXX_COMPILER} -std=c++17 ${strict_list} ${cflags}
    ${SOURCE_DIR}/examples/client/outline.cpp -o ${pc_client} ${libs}
    -Wl,-rpath,${prefix}/${LIBDIR})
  run("outline-pc demo.vbp (${kind})" ${pc_client} ${project_dir}/demo.vbp)
  expect_text("outline of demo.vbp (${kind}, pkg-config build)" "${run_output}" "${expected_outline}")

  if(kind STREQUAL "shared")
    # Every installed header compiles on its own (no hidden dependence on
    # another), and the library exports nothing the headers do not declare.
    file(GLOB_RECURSE headers RELATIVE ${prefix}/include/quorvex ${prefix}/include/quorvex/*.h)
    foreach(header ${headers})
      string(MAKE_C_IDENTIFIER ${header} stem)
      file(WRITE ${WORK_DIR}/headers/${stem}.cpp "#include <quorvex/${header}>\n")
      run("compile ${header} on its own" ${CXX_COMPILER} -std=c++17 ${strict_list} -fsyntax-only
        ${cflags} ${WORK_DIR}/headers/${stem}.cpp)
    endforeach()
    check_exports(${prefix})
  endif()
endfunction()

# 3. What the client prints.
function(check_client kind client)
  run("quorvex-outline --version" ${client} --version)
  expect_text("version" "${run_output}" "quorvex-outline ${VERSION} (library ${VERSION})\n")
  run("quorvex-outline demo.vbp" ${client} ${project_dir}/demo.vbp)
  expect_text("outline of demo.vbp (${kind})" "${run_output}" "${expected_outline}")
  expect_text("warnings of demo.vbp (${kind})" "${run_error}" "")
  execute_process(COMMAND ${client} ${project_dir}/missing.vbp
    RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
  if(rc EQUAL 0)
    message(FATAL_ERROR "quorvex-outline succeeded on a missing project file")
  endif()

  # The warning of the missing class file, at the line that names it.
  run("quorvex-outline lost.vbp" ${client} ${project_dir}/lost.vbp)
  string(REGEX MATCH "^Project Lost\nClasses\n  Shape \\(MultiUse\\)\n" shape_first "${run_output}")
  if(NOT shape_first)
    message(FATAL_ERROR "${kind}: lost.vbp does not show its class Shape first:\n${run_output}")
  endif()
  set(warning_regex "^${project_dir}/lost.vbp:3: warning: class file \"${project_dir}/Missing.cls\" [^\n]*\"Missing\"[^\n]*\n$")
  if(NOT run_error MATCHES "${warning_regex}")
    message(FATAL_ERROR "${kind}: the warning of lost.vbp is not one line at its line 3:\n${run_error}")
  endif()

  # Each member with its class, file and line: the line must hold the
  # member's declaration, in the file of its class.
  check_members(${kind} ${client} ${project_dir}/demo.vbp)
  file(GLOB examples ${SOURCE_DIR}/examples/*.vbp ${SOURCE_DIR}/examples/*/*.vbp)
  foreach(example ${examples})
    check_members(${kind} ${client} ${example})
    check_example(${client} ${example})
  endforeach()
endfunction()

function(check_members kind client project)
  run("quorvex-outline --members ${project}" ${client} --members ${project})
  get_filename_component(project_folder ${project} DIRECTORY)
  string(REPLACE "\n" ";" members "${run_output}")
  list(FILTER members EXCLUDE REGEX "^$")
  if(NOT members)
    message(FATAL_ERROR "${kind}: no member listed for ${project}")
  endif()
  foreach(entry ${members})
    if(NOT entry MATCHES "^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*) (.+):([0-9]+)$")
      message(FATAL_ERROR "${kind}: not CLASS.NAME FILE:LINE: '${entry}'")
    endif()
    set(class ${CMAKE_MATCH_1})
    set(member ${CMAKE_MATCH_2})
    set(file ${CMAKE_MATCH_3})
    set(line ${CMAKE_MATCH_4})
    file(STRINGS ${project} class_line REGEX "^Class=${class};")
    string(REGEX REPLACE "^Class=[^;]*; *" "" class_file "${class_line}")
    string(STRIP "${class_file}" class_file)
    if(NOT file STREQUAL "${project_folder}/${class_file}")
      message(FATAL_ERROR "${kind}: ${entry}: the file of class ${class} is ${project_folder}/${class_file}")
    endif()
    read_lines(${file} lines)
    math(EXPR index "${line} - 1")
    list(GET lines ${index} text)
    if(NOT text MATCHES "^Public[ \t](.*[ \t])?${member}([ \t(]|$)")
      message(FATAL_ERROR "${kind}: ${entry}: line ${line} does not declare ${member}: '${text}'")
    endif()
  endforeach()
endfunction()

# 4. The outline of an example project of the tree. What it should show is
#    read from its files with plain patterns: every class printed is named by
#    the project file and lists each public procedure, property and variable
#    of its module; every public type and enumeration of the modules is
#    printed.
function(check_example client example)
  set(decl_regex "^Public (Function|Sub|Event|Property Get|Property Let|Property Set|Enum|Type|[A-Za-z_][A-Za-z0-9_]*) *([A-Za-z_][A-Za-z0-9_]*)?")
  run("quorvex-outline ${example}" ${client} ${example})
  set(outline "${run_output}")
  get_filename_component(example_dir ${example} DIRECTORY)

  # The outline by section: one per class, one per later group.
  string(REPLACE ";" "," lines "${outline}")
  string(REPLACE "\n" ";" lines "${lines}")
  set(group "")
  set(printed)
  foreach(line ${lines})
    if(line MATCHES "^(Classes|Structures|Enumerations)$")
      set(group ${line})
      set(section_${group} "")
    elseif(group STREQUAL "Classes" AND line MATCHES "^  ([A-Za-z_][A-Za-z0-9_]*) \\([A-Za-z]+\\)$")
      set(class ${CMAKE_MATCH_1})
      list(APPEND printed ${class})
      set(section_class_${class} "")
    elseif(group STREQUAL "Classes" AND line MATCHES "^    ")
      string(APPEND section_class_${class} "${line}\n")
    elseif(group)
      string(APPEND section_${group} "${line}\n")
    endif()
  endforeach()
  if(NOT printed)
    message(FATAL_ERROR "no class in the outline of ${example}:\n${outline}")
  endif()

  file(STRINGS ${example} class_lines REGEX "^[Cc][Ll][Aa][Ss][Ss]=")
  set(named)
  foreach(line ${class_lines})
    string(STRIP "${line}" line)
    if(line MATCHES "^......([^;]*);(.*)$")
      set(name "${CMAKE_MATCH_1}")
      string(STRIP "${CMAKE_MATCH_2}" file_${name})
      list(APPEND named "${name}")
    endif()
  endforeach()

  foreach(name ${named})
    file(STRINGS ${example_dir}/${file_${name}} decls REGEX "${decl_regex}")
    foreach(decl ${decls})
      string(REGEX MATCH "${decl_regex}" decl "${decl}")
      set(word "${CMAKE_MATCH_1}")
      set(ident "${CMAKE_MATCH_2}")
      if(word MATCHES "^(Enum|Type)$")
        set(section "\n${section_Enumerations}")
        if(word STREQUAL "Type")
          set(section "\n${section_Structures}")
        endif()
        set(wanted "\n  ${ident}\n")
      elseif(NOT name IN_LIST printed)
        continue()  # private classes are not walked
      else()
        set(section "\n${section_class_${name}}")
        if(word MATCHES "^Property ")
          set(wanted "\n    Property ${ident}(")
        elseif(word MATCHES "^(Function|Sub|Event)$")
          set(wanted "\n    ${word} ${ident}(")
        else()
          set(wanted "\n    Property ${word}()")  # a public variable
        endif()
      endif()
      string(FIND "${section}" "${wanted}" at)
      if(at EQUAL -1)
        message(FATAL_ERROR "${example}: the outline lacks '${decl}' of ${name}:\n${outline}")
      endif()
    endforeach()
  endforeach()
  foreach(name ${printed})
    if(NOT name IN_LIST named)
      message(FATAL_ERROR "${example}: class '${name}' is not named by the project file")
    endif()
  endforeach()
endfunction()

# 5. The dynamic symbols of the shared library: each is of a name that the
#    public headers declare in namespace quorvex, or standard library code
#    (templates instantiated for those names, such as shared_ptr control
#    blocks); every quorvex:: name inside a symbol must be a public one.
function(check_exports prefix)
  file(GLOB_RECURSE headers ${prefix}/include/quorvex/*.h)
  set(public)
  foreach(header ${headers})
    file(READ ${header} text)
    string(REGEX MATCHALL "(class|struct|enum)( QUORVEX_EXPORT)? [A-Za-z_][A-Za-z0-9_]*" declared "${text}")
    string(REGEX MATCHALL "QUORVEX_EXPORT [^\n(]* \\**[A-Za-z_][A-Za-z0-9_]*\\(" functions "${text}")
    foreach(d ${declared} ${functions})
      string(REGEX MATCH "([A-Za-z_][A-Za-z0-9_]*)\\(?$" d "${d}")
      list(APPEND public ${CMAKE_MATCH_1})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES public)
  find_program(NM NAMES nm REQUIRED)
  run("nm -DC" ${NM} -DC --defined-only ${prefix}/${LIBDIR}/libquorvex.so)
  string(REPLACE ";" "," symbols "${run_output}")
  string(REPLACE "\n" ";" symbols "${symbols}")
  set(checked 0)
  foreach(line ${symbols})
    if(NOT line MATCHES "^[0-9a-f]+ [A-Za-z] (.*)$")
      continue()
    endif()
    set(symbol "${CMAKE_MATCH_1}")
    set(rest "${symbol}")
    string(REGEX REPLACE "^((vtable|typeinfo|typeinfo name|VTT|guard variable) for |(non-)?virtual thunk to )" "" rest "${rest}")
    # A function template's symbol begins with its return type.
    string(REGEX REPLACE "^[^(]* ((quorvex|std|__gnu_cxx)::)" "\\1" rest "${rest}")
    if(NOT rest MATCHES "^(quorvex|std|__gnu_cxx)::")
      message(FATAL_ERROR "exported but not of the public headers or the standard library: ${symbol}")
    endif()
    string(REGEX MATCHALL "quorvex::[A-Za-z_(][A-Za-z0-9_]*" names "${symbol}")
    foreach(name ${names})
      string(REPLACE "quorvex::" "" name "${name}")
      if(NOT name IN_LIST public)
        message(FATAL_ERROR "exported but not declared by a public header: ${symbol}")
      endif()
    endforeach()
    math(EXPR checked "${checked} + 1")
  endforeach()
  string(FIND "${run_output}" "quorvex::CLibWalker::Create(" walker_create)
  if(walker_create EQUAL -1 OR checked LESS 20)
    message(FATAL_ERROR "the shared library does not export its interface:\n${run_output}")
  endif()
endfunction()

# 6. Both variants: this build's own, then the other one, built on demand.
if(SHARED)
  set(own shared)
  set(other static)
  set(other_shared OFF)
else()
  set(own static)
  set(other shared)
  set(other_shared ON)
endif()
test_variant(${own} ${BUILD_DIR})
run("configure the ${other} library" ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${OTHER_BUILD_DIR} -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER} -DCMAKE_BUILD_TYPE=${CONFIG}
  -DBUILD_SHARED_LIBS=${other_shared} -DQUORVEX_SANITIZE=${SANITIZE}
  -DQUORVEX_BUILD_APP=OFF -DQUORVEX_BUILD_TESTS=OFF)
run("build the ${other} library" ${CMAKE_COMMAND} --build ${OTHER_BUILD_DIR} --target quorvex -j 2 ${config_args})
test_variant(${other} ${OTHER_BUILD_DIR})
