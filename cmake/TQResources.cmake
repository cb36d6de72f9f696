# tq_embed_resources(TARGET target [TYPE type] FILES file...)
#   Embeds the files into target as resources of the framework's resource
#   table, keyed by (type, name). The name of a file is its base name
#   upper-cased with "." and blanks turned into "_", so "::Arp_Off_Hover.png"
#   finds Images/Arp_Off_Hover.png as "ARP_OFF_HOVER_PNG". Without TYPE the
#   type follows the extension: png -> GDIPLUS, xml -> TQXML, json and the
#   skin files (dsc, skn, lkd, ncl, vpt) -> TQJSON. Two files of one target
#   that come to the same (type, name) fail the build. May be called several
#   times for one target. The target should be an executable (or link into
#   one through a static library); the resources register themselves when
#   the program starts.
include_guard(GLOBAL)

if(NOT TARGET tq_resource_gen)
  add_executable(tq_resource_gen ${CMAKE_CURRENT_LIST_DIR}/ResourceGen.cpp)
  set_target_properties(tq_resource_gen PROPERTIES CXX_STANDARD 20 CXX_STANDARD_REQUIRED ON)
endif()

function(tq_resource_type_of_file file out_var)
  get_filename_component(_ext "${file}" LAST_EXT)
  string(TOLOWER "${_ext}" _ext)
  if(_ext STREQUAL ".png")
    set(_type GDIPLUS)
  elseif(_ext STREQUAL ".xml")
    set(_type TQXML)
  elseif(_ext MATCHES "^\\.(json|dsc|skn|lkd|ncl|vpt)$")
    set(_type TQJSON)
  else()
    message(FATAL_ERROR "tq_embed_resources: no resource type for ${file}; give TYPE")
  endif()
  set(${out_var} ${_type} PARENT_SCOPE)
endfunction()

function(tq_embed_resources)
  cmake_parse_arguments(ARG "" "TARGET;TYPE" "FILES" ${ARGN})
  if(NOT ARG_TARGET OR NOT TARGET ${ARG_TARGET})
    message(FATAL_ERROR "tq_embed_resources: TARGET must name an existing target")
  endif()

  # Each call adds lines to the target's one list; the generator sees them all.
  get_property(_lines TARGET ${ARG_TARGET} PROPERTY TQ_RESOURCE_LINES)
  get_property(_files TARGET ${ARG_TARGET} PROPERTY TQ_RESOURCE_FILES)
  foreach(_file IN LISTS ARG_FILES)
    get_filename_component(_path "${_file}" ABSOLUTE BASE_DIR ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_TYPE)
      set(_type ${ARG_TYPE})
    else()
      tq_resource_type_of_file("${_path}" _type)
    endif()
    string(APPEND _lines "${_type}\t${_path}\n")
    list(APPEND _files "${_path}")
  endforeach()
  set_property(TARGET ${ARG_TARGET} PROPERTY TQ_RESOURCE_LINES "${_lines}")
  set_property(TARGET ${ARG_TARGET} PROPERTY TQ_RESOURCE_FILES "${_files}")

  set(_dir ${CMAKE_BINARY_DIR}/generated/resources)
  set(_list ${_dir}/${ARG_TARGET}.resources)
  set(_source ${_dir}/${ARG_TARGET}Resources.cpp)
  get_property(_done TARGET ${ARG_TARGET} PROPERTY TQ_RESOURCE_SOURCE_ADDED)
  if(NOT _done)
    # Written when the build files are generated (with the lines of every
    # call), and only when it changed.
    file(GENERATE OUTPUT ${_list} CONTENT "$<TARGET_PROPERTY:${ARG_TARGET},TQ_RESOURCE_LINES>")
    add_custom_command(
      OUTPUT ${_source}
      COMMAND tq_resource_gen ${_list} ${_source}
      DEPENDS tq_resource_gen ${_list} "$<TARGET_PROPERTY:${ARG_TARGET},TQ_RESOURCE_FILES>"
      COMMENT "Embedding the resources of ${ARG_TARGET}"
      VERBATIM)
    set(_objects ${ARG_TARGET}_resources)
    add_library(${_objects} OBJECT ${_source})
    target_link_libraries(${_objects} PRIVATE tq_flags)
    get_target_property(_kind ${ARG_TARGET} TYPE)
    if(_kind STREQUAL "STATIC_LIBRARY")
      # A static library would drop the unreferenced registration object:
      # its users link the object itself.
      target_link_libraries(${ARG_TARGET} INTERFACE $<TARGET_OBJECTS:${_objects}>)
      add_dependencies(${ARG_TARGET} ${_objects})
    else()
      target_sources(${ARG_TARGET} PRIVATE $<TARGET_OBJECTS:${_objects}>)
    endif()
    set_property(TARGET ${ARG_TARGET} PROPERTY TQ_RESOURCE_SOURCE_ADDED TRUE)
  endif()
endfunction()
