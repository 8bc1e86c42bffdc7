# Most of the time of compiling an editor source goes into the JUCE GUI
# modules' headers (about 170,000 lines each time); a target with many such
# sources parses them once, into a precompiled header.
function(vorla_precompile_gui_headers target)
  target_precompile_headers(${target} PRIVATE
    <juce_gui_extra/juce_gui_extra.h>
    <juce_audio_utils/juce_audio_utils.h>
    ${ARGN})
endfunction()

# The headless sources spend most of their time in the JUCE modules the model
# and the engine use (about 100,000 lines each time).
function(vorla_precompile_core_headers target)
  target_precompile_headers(${target} PRIVATE
    <juce_audio_formats/juce_audio_formats.h>
    ${ARGN})
endfunction()
