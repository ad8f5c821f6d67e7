# Headers are included by their path from the project root ("link/ParamTable.h"). No library has the
# project root on its include path: each has a folder of its own in the build tree holding links to
# only the source folders, or single headers, it owns. Its users add that folder to theirs through
# the link, so a library reaches its own headers and those of the libraries it links, and an include
# of a layer above it is not found.

# zeltra_include_root(TARGET PATHS...): each path a folder or header relative to the project root.
function(zeltra_include_root target)
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  # Drops the links of paths no longer listed; links are removed, never followed.
  file(REMOVE_RECURSE ${root})
  foreach(path IN LISTS ARGN)
    if(NOT EXISTS ${PROJECT_SOURCE_DIR}/${path})
      message(FATAL_ERROR "zeltra_include_root(${target}): no ${path} in the source tree")
    endif()
    cmake_path(GET path PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
