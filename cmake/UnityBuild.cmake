# The project's libraries and test programs compile as unity batches: most
# of a source's time goes into the headers it shares with its neighbours, so
# batching halves the build. Sources that need something the batch would spoil (X11 declarations,
# JUCE's plug-in client) opt out with SKIP_UNITY_BUILD_INCLUSION.
option(VORLA_UNITY_BUILD "Compile the project's libraries and test programs in unity batches" ON)

function(vorla_unity_target target)
  if(VORLA_UNITY_BUILD)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    # A batch includes its sources, so GCC takes a test's fixture in an
    # anonymous namespace for one declared in a header.
    target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
  endif()
endfunction()
