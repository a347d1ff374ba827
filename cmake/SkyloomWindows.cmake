# The Windows build, included by the top-level CMakeLists.txt when cross-building
# with cmake/mingw-w64-x86_64.cmake. The platform layer has no Windows side yet,
# so this builds the libraries from those of their sources that compile for
# Windows as they are, and the unit tests that need nothing more, to be run
# under Wine (scripts/run-windows-tests). Each library keeps its Linux name and
# dependencies; sources left out are named beside it.

find_package(Threads REQUIRED)
find_package(OpenGL REQUIRED)

# <windows.h> (which MinGW's <GL/gl.h> includes) defines no min and max macros.
add_compile_definitions(NOMINMAX)

include(cmake/SkyloomEmbed.cmake)

# skyloom_windows_library(<name> <sources...> LIBS <libraries...>)
function(skyloom_windows_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  add_library(${name} STATIC ${L_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${L_LIBS})
endfunction()

set(S ${PROJECT_SOURCE_DIR})

# Left out: registry_store, message_box, resource_library, system_info,
# gl_context, host_window_x, monitor_power, process_affinity, x_display,
# process, user_folders, wallpaper, desktop_capture, foreign_window,
# audio_library, named_lock, gtk_dialog_controls, property_sheet, session_bus,
# file_system, thread_name.
skyloom_windows_library(skyloom_platform
  ${S}/platform/clock.cpp
  ${S}/platform/windows/local_time.cpp
  ${S}/platform/windows/gl_function.cpp
  ${S}/platform/windows/beep.cpp
  ${S}/platform/saver_command_line.cpp
  ${S}/platform/power_status.cpp
  LIBS OpenGL::GL OpenGL::GLU)

# Left out: jpeg_decoder.
skyloom_windows_library(skyloom_common
  ${S}/platform/windows/c_number.cpp
  ${S}/common/frame_bitmap.cpp
  ${S}/common/resource_table.cpp
  ${S}/common/message_names.cpp
  ${S}/common/external_program.cpp
  ${S}/common/random_generator.cpp
  ${S}/common/noise_map.cpp
  ${S}/common/hyperlink.cpp
  LIBS skyloom_platform)

# Left out: app_exception, crash_report_filter.
skyloom_windows_library(skyloom_crash
  ${S}/app/crash/assert_failed.cpp
  ${S}/app/crash/check_win32_result.cpp
  LIBS skyloom_platform)

# Left out: crash_report, crash_dump, report_upload.
skyloom_windows_library(skyloom_crash_report
  ${S}/app/crash/crash_report_arguments.cpp
  ${S}/app/crash/crash_message.cpp
  LIBS skyloom_crash skyloom_settings_catalogue skyloom_shell skyloom_platform)

skyloom_windows_library(skyloom_settings
  ${S}/app/settings/registry_key.cpp
  ${S}/app/settings/setting_storage.cpp
  ${S}/app/settings/setting_bool.cpp
  ${S}/app/settings/setting_int.cpp
  ${S}/app/settings/setting_float.cpp
  ${S}/app/settings/setting_double.cpp
  ${S}/app/settings/setting_string.cpp
  ${S}/app/settings/setting_int64.cpp
  LIBS skyloom_common skyloom_platform)
skyloom_windows_library(skyloom_settings_catalogue
  ${S}/app/settings/settings_catalogue.cpp
  ${S}/app/settings/setting_lines.cpp
  LIBS skyloom_settings)

skyloom_windows_library(skyloom_shell
  ${S}/app/shell/tracked_alloc.cpp
  ${S}/app/shell/current_year.cpp
  ${S}/app/shell/os_version.cpp
  ${S}/app/shell/screen_metrics.cpp
  ${S}/app/shell/companion_library.cpp
  ${S}/app/shell/frame_clock.cpp
  ${S}/app/shell/shell_state.cpp
  ${S}/app/shell/window_geometry.cpp
  ${S}/app/shell/monitor_power_saving.cpp
  ${S}/app/shell/app_dir.cpp
  ${S}/app/shell/home_page.cpp
  LIBS skyloom_crash skyloom_common skyloom_platform skyloom_settings_catalogue)

skyloom_windows_library(skyloom_render
  ${S}/app/render/random.cpp
  ${S}/app/render/vec3.cpp
  ${S}/app/render/math_utils.cpp
  ${S}/app/render/smoothy.cpp
  ${S}/app/render/task_worker.cpp
  ${S}/app/render/render_switches.cpp
  ${S}/app/render/texture_helpers.cpp
  ${S}/app/render/camera.cpp
  ${S}/app/render/gl_shapes.cpp
  ${S}/app/render/gl_version.cpp
  ${S}/app/render/point_batches.cpp
  ${S}/app/render/jpeg_texture.cpp
  LIBS skyloom_common skyloom_crash skyloom_platform skyloom_shell skyloom_settings_catalogue
       Threads::Threads OpenGL::GL OpenGL::GLU)

skyloom_windows_library(skyloom_objects
  ${S}/app/objects/screen_capture.cpp
  ${S}/app/objects/smart_object.cpp
  ${S}/app/objects/smart_object_registry.cpp
  ${S}/app/objects/billboard.cpp
  ${S}/app/objects/billboard_2d.cpp
  ${S}/app/objects/billboard_3d.cpp
  ${S}/app/objects/desktop_fade.cpp
  ${S}/app/objects/sphere.cpp
  ${S}/app/objects/textured_sphere.cpp
  ${S}/app/objects/sphere_body.cpp
  ${S}/app/objects/planet.cpp
  ${S}/app/objects/moon.cpp
  ${S}/app/objects/clouds.cpp
  ${S}/app/objects/space_backdrop.cpp
  ${S}/app/objects/galaxy.cpp
  ${S}/app/objects/comet.cpp
  ${S}/app/objects/explosion.cpp
  ${S}/app/objects/supernova.cpp
  ${S}/app/objects/flare_texture.cpp
  ${S}/app/objects/lens_flare.cpp
  ${S}/app/objects/sun.cpp
  ${S}/app/objects/asteroid_field.cpp
  ${S}/app/objects/asteroid_texture.cpp
  ${S}/app/objects/asteroid.cpp
  ${S}/app/objects/planet_rings.cpp
  ${S}/app/objects/particle_rings.cpp
  ${S}/app/objects/star_field.cpp
  LIBS skyloom_render skyloom_shell skyloom_settings_catalogue OpenGL::GL OpenGL::GLU)

skyloom_windows_library(skyloom_text
  ${S}/app/text/bitmap_font.cpp
  ${S}/app/text/print_line.cpp
  ${S}/app/text/help_text.cpp
  ${S}/app/text/statistics_screen.cpp
  ${S}/app/text/frame_time_history.cpp
  ${S}/app/text/clock_text.cpp
  LIBS skyloom_objects skyloom_render skyloom_shell skyloom_music skyloom_settings_catalogue skyloom_platform OpenGL::GL)

skyloom_windows_library(skyloom_scene
  ${S}/app/scene/scene.cpp
  ${S}/app/scene/generate.cpp
  ${S}/app/scene/animation.cpp
  LIBS skyloom_shell skyloom_music skyloom_settings_catalogue skyloom_objects skyloom_text OpenGL::GL)
skyloom_windows_library(skyloom_overlays
  ${S}/app/text/overlay_pass.cpp
  LIBS skyloom_text skyloom_scene OpenGL::GL)

# The built-in resources; the resource library itself waits for the Windows
# resource loader.
skyloom_embed_resources(${CMAKE_BINARY_DIR}/resources/builtin_table.cpp kBuiltinResources
  ICON 100 ${S}/resources/art/icon.png
  BITMAP 104 ${S}/resources/art/intro.bmp
  DIALOG 105 ${S}/resources/templates/105.ui
  DIALOG 2003 ${S}/resources/templates/2003.ui
  OGG 183 ${S}/resources/art/soundtrack.ogg
)
skyloom_windows_library(skyloom_builtin_resources
  ${S}/resources/builtin_resources.cpp
  ${CMAKE_BINARY_DIR}/resources/builtin_table.cpp
  LIBS skyloom_common)

skyloom_windows_library(skyloom_music
  ${S}/app/music/music.cpp
  LIBS skyloom_shell skyloom_settings_catalogue skyloom_builtin_resources skyloom_common skyloom_platform)

skyloom_windows_library(skyloom_config
  ${S}/app/config/check_boxes.cpp
  ${S}/app/config/introduction_page.cpp
  ${S}/app/config/music_page.cpp
  ${S}/app/config/standard_controls_page.cpp
  ${S}/app/config/custom_controls_page.cpp
  ${S}/app/config/configuration_sheet.cpp
  LIBS skyloom_shell skyloom_settings_catalogue skyloom_builtin_resources skyloom_common skyloom_platform)

skyloom_windows_library(skyloom_capture
  ${S}/app/capture/screenshot.cpp
  LIBS skyloom_settings_catalogue skyloom_shell skyloom_common skyloom_platform OpenGL::GL)

# Left out: the platform's saver host, and the program itself (saver_main).
skyloom_windows_library(skyloom_saver
  ${S}/app/shell/screensaver_main.cpp
  ${S}/app/shell/opengl_window.cpp
  ${S}/app/shell/battery_mode.cpp
  ${S}/app/shell/battery_presentation.cpp
  ${S}/app/shell/startup_common.cpp
  LIBS skyloom_config skyloom_scene skyloom_overlays skyloom_text skyloom_capture skyloom_render skyloom_music skyloom_shell
       skyloom_crash skyloom_platform)

include(CTest)
if(BUILD_TESTING)
  # GoogleTest from Debian's source package, built by this compiler.
  set(SKYLOOM_GOOGLETEST_SOURCE /usr/src/googletest/googletest CACHE PATH "GoogleTest's sources")
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  add_subdirectory(${SKYLOOM_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)

  # Each test program runs under the emulator the toolchain names (Wine), with
  # the working folder and prefix scripts/run-windows-tests gives it.
  function(skyloom_add_windows_test name)
    cmake_parse_arguments(T "" "" "LIBS" ${ARGN})
    add_executable(${name} ${S}/tests/unit/${name}.cpp)
    target_link_libraries(${name} PRIVATE ${T_LIBS} gtest gtest_main Threads::Threads)
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
  endfunction()

  # Not yet: smart_object_test, monitor_power_saving_test, task_worker_test,
  # scene_keys_test and frame_timing_test reach code left out above (the
  # registry store, thread names, the exception and crash-report functions,
  # ...) or the POSIX test support; shell_utilities_test,
  # background_job_test and crash_message_test use POSIX calls or signals.
  skyloom_add_windows_test(message_names_test LIBS skyloom_common)
  skyloom_add_windows_test(noise_map_test LIBS skyloom_common)
  skyloom_add_windows_test(c_number_test LIBS skyloom_common)
  skyloom_add_windows_test(random_test LIBS skyloom_render)
  skyloom_add_windows_test(math_utils_test LIBS skyloom_render)
  skyloom_add_windows_test(overlay_text_test LIBS skyloom_text)
  skyloom_add_windows_test(saver_command_line_test LIBS skyloom_platform)
  skyloom_add_windows_test(local_time_test LIBS skyloom_platform)
  skyloom_add_windows_test(crash_report_arguments_test LIBS skyloom_crash_report)
  skyloom_add_windows_test(smoothy_test LIBS skyloom_render)
endif()
