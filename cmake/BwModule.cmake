# A module library: loaded by the host with dlopen, exports newAIModule and nothing else.
# Everything it links (the game API layer included) stays private to it, so two modules
# never share a symbol and each has its own BWAPI::Broodwar.
set(BW_MODULE_VERSION_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/module.map)

function(bw_add_module target)
  add_library(${target} MODULE ${ARGN})
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/modules
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  target_link_libraries(${target} PRIVATE bwapi)
  target_link_options(${target} PRIVATE
    -Wl,--version-script=${BW_MODULE_VERSION_SCRIPT}
    -Wl,--exclude-libs,ALL)
  if(NOT BW_SANITIZE)
    target_link_options(${target} PRIVATE -Wl,-z,defs)
  endif()
endfunction()

# A module's internal code: a static library, position independent and hidden, that the module
# and its tests both link, so nothing of it leaves the module library.
function(bw_add_module_library target)
  add_library(${target} STATIC ${ARGN})
  target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
endfunction()
