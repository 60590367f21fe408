# Records generated from IDL at build time by tools/recordgen (see docs/records.md).
#
# qx_add_records(<lib> IDL <files...> OUTPUT_DIR <dir> REGISTRY <function>
#                [NAMESPACE <dotted>] [ROOT <dir>] [DEPS <targets...>] [FULL_SANITIZE]
#                [IMPORT <include dir> <files...> ...])
#
# Reads all IDL files as one program and builds the static library <lib> from the generated
# sources (one translation unit per IDL file). Headers are included as "<OUTPUT_DIR>/<Record>.h";
# "<OUTPUT_DIR>/<REGISTRY>.h" declares <namespace>::<REGISTRY>(), the library's record registry.
# NAMESPACE defaults to com.tolvo.messages. ROOT (default: the calling folder) makes the IDL
# paths relative, which names the generated sources. Outputs land in the build tree only and are
# rewritten only when their text changes.
#
# Compile time: in sanitized builds the generated sources get AddressSanitizer only, with line
# tables for debug information, which halves their compile time; UndefinedBehaviorSanitizer adds
# little over uniform generated code. FULL_SANITIZE keeps both (the generic record tests and the
# fuzz target use it, so the generated shapes are still checked under both).
#
# IMPORT lets these records name records of another records library of the same namespace: the
# include folder of that library's headers (its OUTPUT_DIR) followed by the IDL files declaring
# them. Nothing is generated for imported files; link the other library through DEPS.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(QX_RECORDGEN_DIR ${CMAKE_CURRENT_LIST_DIR}/../tools/recordgen CACHE INTERNAL "")

function(qx_add_records lib)
  cmake_parse_arguments(ARG "FULL_SANITIZE" "OUTPUT_DIR;REGISTRY;NAMESPACE;ROOT" "IDL;DEPS;IMPORT"
                        ${ARGN})
  if(NOT ARG_OUTPUT_DIR OR NOT ARG_REGISTRY)
    message(FATAL_ERROR "qx_add_records(${lib}): OUTPUT_DIR and REGISTRY are required")
  endif()
  if(NOT ARG_NAMESPACE)
    set(ARG_NAMESPACE com.tolvo.messages)
  endif()
  if(NOT ARG_ROOT)
    set(ARG_ROOT ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/${lib}_records)
  file(GLOB generator ${QX_RECORDGEN_DIR}/*.py)
  set(cmd ${Python3_EXECUTABLE} ${QX_RECORDGEN_DIR}/recordgen.py --out ${gen}
      --namespace ${ARG_NAMESPACE} --include-dir ${ARG_OUTPUT_DIR} --registry ${ARG_REGISTRY}
      --root ${ARG_ROOT})
  set(imported "")
  set(import_dir "")
  foreach(item ${ARG_IMPORT})
    if(item MATCHES "\\.thrift$")
      if(NOT import_dir)
        message(FATAL_ERROR "qx_add_records(${lib}): IMPORT names an include folder before its files")
      endif()
      list(APPEND cmd --import ${import_dir}=${item})
      list(APPEND imported ${item})
    else()
      set(import_dir ${item})
    endif()
  endforeach()

  # The list of outputs follows the records declared, so a change of any IDL file reconfigures.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARG_IDL} ${imported} ${generator})
  # The generator checks the whole program here; its "<file>:<line>: error: ..." goes to stderr
  # as it stands, unwrapped, so editors and greps find it.
  execute_process(COMMAND ${cmd} --list ${ARG_IDL} OUTPUT_VARIABLE outputs RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "the record IDL of ${lib} has errors (above)")
  endif()
  string(STRIP "${outputs}" outputs)
  string(REPLACE "\n" ";" outputs "${outputs}")
  set(sources ${outputs})
  list(FILTER sources INCLUDE REGEX "\\.cpp$")

  set(stamp ${gen}/${lib}.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    BYPRODUCTS ${outputs}
    COMMAND ${cmd} --stamp ${stamp} ${ARG_IDL}
    DEPENDS ${ARG_IDL} ${imported} ${generator}
    COMMENT "Generating the records of ${lib}"
    VERBATIM)
  qx_add_module(${lib} NO_HEADERS SOURCES ${sources} ${stamp} PUBLIC_DEPS qx_thrift qx_base ${ARG_DEPS})
  target_include_directories(${lib} PUBLIC ${gen})
  if(QX_SANITIZE AND NOT ARG_FULL_SANITIZE)
    target_compile_options(${lib} PRIVATE -fno-sanitize=undefined -g1)
  endif()
endfunction()
