# Warnings and sanitizers for the project's own targets (JUCE gets only
# ThreadSanitizer, see JuceLibraries.cmake).
function(vorla_project_target target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-missing-field-initializers)
  if(VORLA_SANITIZE)
    # -O1, as the sanitizers advise: the checks see the same code, and the
    # instrumented build compiles in much less time than at -O3.
    target_compile_options(${target} PRIVATE -fsanitize=${VORLA_SANITIZE} -fno-omit-frame-pointer
      -fno-sanitize-recover=all -O1)
    target_link_options(${target} PUBLIC -fsanitize=${VORLA_SANITIZE})
    if(VORLA_SANITIZE MATCHES "realtime")
      # Turns the audio thread's non-blocking marks on (model/Realtime.h);
      # the sanitizer checks what they reach at run time, so clang's static
      # effect analysis of the same marks stays quiet.
      target_compile_definitions(${target} PUBLIC VORLA_REALTIME_SANITIZER=1)
      target_compile_options(${target} PRIVATE -Wno-function-effects)
    endif()
  endif()
  if(VORLA_BUILD_FUZZERS)
    # Coverage for libFuzzer; the fuzz targets themselves link the driver.
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()
