# Installs the library into a fresh prefix, builds examples/client against it
# with a configure of its own (find_package) and once more with the flags
# pkg-config gives, and checks the outline both print for a small project.
#
# Run by ctest as the test install_client; expects -DSOURCE_DIR, -DBUILD_DIR,
# -DWORK_DIR, -DCONFIG, -DGENERATOR, -DCXX_COMPILER, -DCLIENT_FLAGS, -DVERSION
# and -DLIBDIR.

cmake_minimum_required(VERSION 3.20)

function(run what)
  execute_process(COMMAND ${ARGN}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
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

set(prefix ${WORK_DIR}/prefix)
set(project_dir ${WORK_DIR}/project)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${project_dir})

# 1. Install the package alone: nothing else may be needed to build a client.
set(config_args)
if(CONFIG)
  set(config_args --config ${CONFIG})
endif()
run("cmake --install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  --component quorvex ${config_args})
foreach(installed
    include/quorvex/quorvex.h
    include/quorvex/quorvex_version.h
    ${LIBDIR}/cmake/Quorvex/QuorvexConfig.cmake
    ${LIBDIR}/cmake/Quorvex/QuorvexConfigVersion.cmake
    ${LIBDIR}/pkgconfig/quorvex.pc)
  if(NOT EXISTS ${prefix}/${installed})
    message(FATAL_ERROR "not installed: ${installed}")
  endif()
endforeach()

# 2. A small project: one exposed class with every kind of member, a type and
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

# 3. Configure and build the client against the prefix only.
set(client_build ${WORK_DIR}/client)
run("configure the client" ${CMAKE_COMMAND}
  -S ${SOURCE_DIR}/examples/client -B ${client_build} -G ${GENERATOR}
  -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
  -DCMAKE_BUILD_TYPE=${CONFIG}
  -DCMAKE_PREFIX_PATH=${prefix}
  -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
  "-DCMAKE_CXX_FLAGS=${CLIENT_FLAGS}"
  "-DCMAKE_EXE_LINKER_FLAGS=${CLIENT_FLAGS}")
string(FIND "${run_output}" "Quorvex ${VERSION} in ${prefix}/" found)
if(found EQUAL -1)
  message(FATAL_ERROR "the client did not find Quorvex ${VERSION} in the prefix:\n${run_output}")
endif()
run("build the client" ${CMAKE_COMMAND} --build ${client_build} ${config_args})
file(GLOB_RECURSE client LIST_DIRECTORIES false ${client_build}/quorvex-outline ${client_build}/quorvex-outline.exe)
if(NOT client)
  message(FATAL_ERROR "no quorvex-outline in ${client_build}")
endif()
list(GET client 0 client)

# 4. Run it.
run("quorvex-outline --version" ${client} --version)
expect_text("version" "${run_output}" "quorvex-outline ${VERSION}\n")
run("quorvex-outline demo.vbp" ${client} ${project_dir}/demo.vbp)
expect_text("outline of demo.vbp" "${run_output}" "${expected_outline}")
execute_process(COMMAND ${client} ${project_dir}/missing.vbp
  RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(rc EQUAL 0)
  message(FATAL_ERROR "quorvex-outline succeeded on a missing project file")
endif()

# 5. The example projects of the tree. What they should show is read from
#    their files with plain patterns: every class printed is named by the
#    project file and lists each public procedure, property and variable of
#    its module; every public type and enumeration of the modules is printed.
set(decl_regex "^Public (Function|Sub|Event|Property Get|Property Let|Property Set|Enum|Type|[A-Za-z_][A-Za-z0-9_]*) *([A-Za-z_][A-Za-z0-9_]*)?")
file(GLOB examples ${SOURCE_DIR}/examples/*.vbp ${SOURCE_DIR}/examples/*/*.vbp)
foreach(example ${examples})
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
endforeach()

# 6. pkg-config: the same client built with the flags it gives, and every
#    installed header compiled on its own (no hidden dependence on another).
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
separate_arguments(extra UNIX_COMMAND "${CLIENT_FLAGS}")

set(pc_client ${WORK_DIR}/outline-pc)
run("build the client with pkg-config" ${CXX_COMPILER} -std=c++17 ${extra} ${cflags}
  ${SOURCE_DIR}/examples/client/outline.cpp -o ${pc_client} ${libs}
  -Wl,-rpath,${prefix}/${LIBDIR})
run("outline-pc demo.vbp" ${pc_client} ${project_dir}/demo.vbp)
expect_text("outline of demo.vbp (pkg-config build)" "${run_output}" "${expected_outline}")

file(GLOB_RECURSE headers RELATIVE ${prefix}/include/quorvex ${prefix}/include/quorvex/*.h)
foreach(header ${headers})
  string(MAKE_C_IDENTIFIER ${header} stem)
  file(WRITE ${WORK_DIR}/headers/${stem}.cpp "#include <quorvex/${header}>\n")
  run("compile ${header} on its own" ${CXX_COMPILER} -std=c++17 -Wall -Wextra -fsyntax-only
    ${cflags} ${WORK_DIR}/headers/${stem}.cpp)
endforeach()
