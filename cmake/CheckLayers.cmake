# Run by CTest (cmake -DSOURCE_DIR=<src> -P CheckLayers.cmake): fails when a
# file includes a header of a layer above its own, which a link would only
# catch once the include is used. The layers, bottom up: the layout text and
# the model (with its files and the parameter description), the selection
# and the engine on the model, and the GUI and the tool on everything.
set(model_folders model files params/description player/layout)
set(above_model "engine/" "selection/" "editor/" "guieditor/" "cli/" "export/" "juce_gui" "juce_graphics"
  "juce_events" "juce_audio_devices" "juce_audio_processors" "juce_audio_utils")
set(above_engine "selection/" "editor/" "guieditor/" "cli/" "export/" "juce_gui" "juce_graphics" "juce_events"
  "juce_audio_devices" "juce_audio_processors" "juce_audio_utils")
set(above_selection "engine/" "editor/" "guieditor/" "cli/" "export/" "juce_gui" "juce_graphics" "juce_events")

set(offenders "")
function(check_folders folders forbidden)
  foreach(folder IN LISTS folders)
    file(GLOB_RECURSE files "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.cpp")
    foreach(path IN LISTS files)
      file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
      foreach(line IN LISTS includes)
        # Of params/ and player/ only the description and the layout text
        # are below the GUI.
        set(above OFF)
        if(line MATCHES "[\"<](params|player)/" AND NOT line MATCHES "[\"<](params/description|player/layout)/")
          set(above ON)
        endif()
        foreach(prefix IN LISTS forbidden)
          if(line MATCHES "[\"<]${prefix}")
            set(above ON)
          endif()
        endforeach()
        if(above)
          file(RELATIVE_PATH shown "${SOURCE_DIR}" "${path}")
          list(APPEND offenders "${shown}: ${line}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  set(offenders "${offenders}" PARENT_SCOPE)
endfunction()

check_folders("${model_folders}" "${above_model}")
check_folders("engine" "${above_engine}")
check_folders("selection" "${above_selection}")
if(offenders)
  list(JOIN offenders "\n  " shown)
  message(FATAL_ERROR "A layer includes one above it:\n  ${shown}")
endif()
