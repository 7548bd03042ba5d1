# The web build's libraries (emscripten). The native-only ones were built for the web by
# scripts/web.sh into WINGSUIT_WEB_PREFIX; the header-only ones are used as Debian installs them.
# Every target the engine links on the desktop gets a stand-in of the same name here.
set(WINGSUIT_WEB_PREFIX "" CACHE PATH "Libraries built for the web (scripts/web.sh makes them)")
if(NOT EXISTS "${WINGSUIT_WEB_PREFIX}/lib/libSDL2.a")
  message(FATAL_ERROR "WINGSUIT_WEB_PREFIX must name the libraries scripts/web.sh built")
endif()
set(web_prefix "${WINGSUIT_WEB_PREFIX}")

# Exceptions are part of the game's error handling (scene files, settings, the command line);
# WebAssembly's own exceptions are far cheaper than emscripten's JavaScript ones.
add_compile_options(-fwasm-exceptions)
add_link_options(-fwasm-exceptions)
# Coroutines hand over to each other by tail calls (symmetric transfer).
add_compile_options(-mtail-call)
add_link_options(-mtail-call)

# Debian's header-only libraries, without the rest of /usr/include (the host's C library must not
# meet emscripten's): one folder of links to just those.
set(web_host_include "${CMAKE_BINARY_DIR}/host-include")
file(MAKE_DIRECTORY "${web_host_include}")
foreach(dir nlohmann glm spdlog fmt CLI stb)
  if(NOT EXISTS "/usr/include/${dir}")
    message(FATAL_ERROR "/usr/include/${dir} is missing (scripts/web.sh installs it)")
  endif()
  file(CREATE_LINK "/usr/include/${dir}" "${web_host_include}/${dir}" SYMBOLIC)
endforeach()

function(web_interface name)
  if(NOT TARGET ${name})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
  endif()
endfunction()

# The standard library of this emscripten has coroutines only under std::experimental.
add_compile_options("SHELL:-isystem ${CMAKE_SOURCE_DIR}/web/compat")

web_interface(nlohmann_json::nlohmann_json)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE "${web_host_include}")
web_interface(glm::glm)
target_include_directories(glm::glm SYSTEM INTERFACE "${web_host_include}")
web_interface(fmt::fmt)
target_include_directories(fmt::fmt SYSTEM INTERFACE "${web_host_include}")
target_compile_definitions(fmt::fmt INTERFACE FMT_HEADER_ONLY=1)
web_interface(spdlog::spdlog)
target_include_directories(spdlog::spdlog SYSTEM INTERFACE "${web_host_include}")
target_compile_definitions(spdlog::spdlog INTERFACE SPDLOG_FMT_EXTERNAL=1 FMT_HEADER_ONLY=1
  SPDLOG_NO_THREAD_ID=1)
web_interface(CLI11::CLI11)
target_include_directories(CLI11::CLI11 SYSTEM INTERFACE "${web_host_include}")
web_interface(Threads::Threads)

# stb: Debian's libstb.so holds the implementations natively; here one file compiles them.
add_library(web_stb STATIC "${CMAKE_SOURCE_DIR}/web/stb.c")
target_include_directories(web_stb SYSTEM PUBLIC "${web_host_include}/stb")
web_interface(PkgConfig::STB)
target_link_libraries(PkgConfig::STB INTERFACE web_stb)

web_interface(SDL2::SDL2)
# Not a system folder: it must come before the SDL 1 headers in emscripten's sysroot.
target_include_directories(SDL2::SDL2 BEFORE INTERFACE "${web_prefix}/include/SDL2")
target_link_libraries(SDL2::SDL2 INTERFACE "${web_prefix}/lib/libSDL2.a")
web_interface(PkgConfig::SDL2_MIXER)
target_include_directories(PkgConfig::SDL2_MIXER BEFORE INTERFACE "${web_prefix}/include/SDL2")
target_link_libraries(PkgConfig::SDL2_MIXER INTERFACE "${web_prefix}/lib/libSDL2_mixer.a" SDL2::SDL2)

web_interface(SQLite::SQLite3)
target_include_directories(SQLite::SQLite3 SYSTEM INTERFACE "${web_prefix}/include")
target_link_libraries(SQLite::SQLite3 INTERFACE "${web_prefix}/lib/libsqlite3.a")

set(BULLET_INCLUDE_DIRS "${web_prefix}/include/bullet")
set(BULLET_LIBRARIES "${web_prefix}/lib/libBulletDynamics.a" "${web_prefix}/lib/libBulletCollision.a"
  "${web_prefix}/lib/libLinearMath.a")

# WebGL 2 is GL ES 3.0: emscripten's own headers and library stand in for libepoxy.
web_interface(PkgConfig::EPOXY)
target_link_options(PkgConfig::EPOXY INTERFACE -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2
  -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1)

# Dear ImGui from Debian's source package: the core and its SDL2 backend.
set(web_imgui "${web_prefix}/imgui")
add_library(web_imgui STATIC "${web_imgui}/imgui.cpp" "${web_imgui}/imgui_draw.cpp"
  "${web_imgui}/imgui_tables.cpp" "${web_imgui}/imgui_widgets.cpp"
  "${web_imgui}/backends/imgui_impl_sdl.cpp")
target_include_directories(web_imgui SYSTEM PUBLIC "${web_imgui}" "${web_imgui}/backends")
target_link_libraries(web_imgui PRIVATE SDL2::SDL2)
web_interface(PkgConfig::IMGUI)
target_link_libraries(PkgConfig::IMGUI INTERFACE web_imgui)
set(IMGUI_GL3_SOURCE "${web_imgui}/backends/imgui_impl_opengl3.cpp")
set(IMGUI_BACKENDS_DIR "${web_imgui}/backends")

# The intro video's decoder (libav) is left out of the web build: the intro plays without it.
set(WINGSUIT_VIDEO_DECODER OFF)
add_compile_options(-Wno-deprecated-experimental-coroutine)
