# Compiles the JUCE modules from Debian's juce-modules-source once per build
# directory into two static libraries:
#   vorla_juce_core - the headless modules the model and the engine use
#   vorla_juce_gui  - the window, graphics and device modules of the editor
#                     (juce_audio_utils, home of the MIDI keyboard component,
#                     needs juce_audio_processors to link)
# JUCE's own INTERFACE module targets would compile every module into each
# consumer, so the module sources are listed here directly.

find_package(JUCE CONFIG REQUIRED)
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

pkg_check_modules(VORLA_CODECS REQUIRED IMPORTED_TARGET
  flac vorbisenc vorbisfile vorbis ogg libpng libjpeg zlib)
pkg_check_modules(VORLA_CURL REQUIRED IMPORTED_TARGET libcurl)

find_path(JUCE_MODULES_DIR juce_core/juce_core.h
  PATHS /usr/share/juce/modules
  NO_DEFAULT_PATH REQUIRED)

set(VORLA_JUCE_CORE_MODULES juce_core juce_audio_basics juce_audio_formats)
set(VORLA_JUCE_GUI_MODULES
  juce_events juce_data_structures juce_graphics juce_gui_basics juce_gui_extra
  juce_audio_devices juce_audio_processors juce_audio_utils)

function(vorla_add_juce_library target)
  set(sources "")
  set(defs "")
  foreach(module IN LISTS ARGN)
    list(APPEND sources "${JUCE_MODULES_DIR}/${module}/${module}.cpp")
    list(APPEND defs "JUCE_MODULE_AVAILABLE_${module}=1")
  endforeach()
  add_library(${target} STATIC ${sources})
  # Each module source is a unity of its own already.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
  target_include_directories(${target} SYSTEM PUBLIC "${JUCE_MODULES_DIR}")
  target_compile_definitions(${target} PUBLIC ${defs})
  set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  # JUCE's own sources are not ours to warn about.
  target_compile_options(${target} PRIVATE -w)
  # ThreadSanitizer must see JUCE's own locks, atomics and threads, or every
  # hand-over through them would look like a race; so JUCE is instrumented too.
  if(VORLA_SANITIZE MATCHES "thread")
    target_compile_options(${target} PRIVATE -fsanitize=thread -fno-omit-frame-pointer)
    target_link_options(${target} PUBLIC -fsanitize=thread)
  endif()
endfunction()

vorla_add_juce_library(vorla_juce_core ${VORLA_JUCE_CORE_MODULES})
target_compile_definitions(vorla_juce_core PUBLIC
  JUCE_GLOBAL_MODULE_SETTINGS_INCLUDED=1
  JUCE_STANDALONE_APPLICATION=1
  JUCE_DISPLAY_SPLASH_SCREEN=0
  JUCE_USE_CURL=1
  JUCE_LOAD_CURL_SYMBOLS_LAZILY=0
  JUCE_WEB_BROWSER=0
  JUCE_USE_FLAC=1
  JUCE_USE_OGGVORBIS=1
  JUCE_USE_MP3AUDIOFORMAT=0
  JUCE_INCLUDE_FLAC_CODE=0
  JUCE_INCLUDE_OGGVORBIS_CODE=0
  JUCE_INCLUDE_PNGLIB_CODE=0
  JUCE_INCLUDE_JPEGLIB_CODE=0
  JUCE_INCLUDE_ZLIB_CODE=0
  JUCE_MODAL_LOOPS_PERMITTED=1
  JUCE_STRICT_REFCOUNTEDPOINTER=1
  $<$<CONFIG:Debug>:DEBUG=1 _DEBUG=1>
  $<$<NOT:$<CONFIG:Debug>>:NDEBUG=1>)
target_link_libraries(vorla_juce_core PUBLIC
  PkgConfig::VORLA_CODECS PkgConfig::VORLA_CURL Threads::Threads ${CMAKE_DL_LIBS} rt)

if(VORLA_BUILD_GUI)
  pkg_check_modules(VORLA_GUI_DEPS REQUIRED IMPORTED_TARGET alsa freetype2 x11 xext xinerama xrandr)
  vorla_add_juce_library(vorla_juce_gui ${VORLA_JUCE_GUI_MODULES})
  target_compile_definitions(vorla_juce_gui PUBLIC
    JUCE_ALSA=1 JUCE_JACK=0 JUCE_USE_XRANDR=1 JUCE_USE_XINERAMA=1 JUCE_USE_XSHM=1
    JUCE_USE_XCURSOR=0 JUCE_USE_CAMERA=0)
  # VST3 hosting (the player's test host) and the player's VST3 wrapper share
  # the SDK compiled here; only those sources see this setting.
  target_compile_definitions(vorla_juce_gui PRIVATE JUCE_PLUGINHOST_VST3=1)
  set(VORLA_VST3_SDK_DIR "${JUCE_MODULES_DIR}/juce_audio_processors/format_types/VST3_SDK")
  target_include_directories(vorla_juce_gui SYSTEM PRIVATE "${VORLA_VST3_SDK_DIR}")
  target_link_libraries(vorla_juce_gui PUBLIC vorla_juce_core PkgConfig::VORLA_GUI_DEPS)
endif()
