# Writes a skin workspace from the build's generated descriptor and images and
# the shipped skeleton templates (cmake -P, run by the skin-workspace target):
#   WORKSPACE  the workspace folder
#   RESOURCES  the generated resources folder (Application.dsc, *.png)
#   TEMPLATES  the skeleton templates folder
# A file the workspace already holds is kept, so that exported skin edits
# are never replaced by the repository's; remove the folder to start afresh.
foreach(_var WORKSPACE RESOURCES TEMPLATES)
  if(NOT DEFINED ${_var})
    message(FATAL_ERROR "MakeSkinWorkspace.cmake needs ${_var}")
  endif()
endforeach()

function(_put source folder)
  get_filename_component(_name ${source} NAME)
  file(MAKE_DIRECTORY ${folder})
  if(EXISTS ${folder}/${_name})
    message(STATUS "Kept ${folder}/${_name}")
  else()
    file(COPY ${source} DESTINATION ${folder})
  endif()
endfunction()

_put(${RESOURCES}/Application.dsc ${WORKSPACE}/AppSkins)
file(GLOB _images ${RESOURCES}/*.png)
foreach(_image ${_images})
  _put(${_image} ${WORKSPACE}/Images)
endforeach()
file(GLOB _templates ${TEMPLATES}/*)
foreach(_template ${_templates})
  _put(${_template} ${WORKSPACE}/SharedComponents/SkeletonTemplates)
endforeach()
message(STATUS "Skin workspace: ${WORKSPACE} (CORDA_SKIN_WORKSPACE=${WORKSPACE} tools/run -SKIN_EDITOR)")
