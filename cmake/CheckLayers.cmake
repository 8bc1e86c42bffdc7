# Run by CTest (cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake): fails when a
# file of the model's folders includes an engine header, which the model's
# link would only catch once the include is used.
set(model_folders model files params/description player/layout)
set(offenders "")
foreach(folder IN LISTS model_folders)
  file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
  foreach(path IN LISTS files)
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]engine/")
    if(includes)
      file(RELATIVE_PATH shown "${SOURCE_DIR}" "${path}")
      list(APPEND offenders "${shown}: ${includes}")
    endif()
  endforeach()
endforeach()
if(offenders)
  list(JOIN offenders "\n  " shown)
  message(FATAL_ERROR "The model includes the engine:\n  ${shown}")
endif()
