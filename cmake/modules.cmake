# One static library per source folder, each globbed, so that adding a file
# needs no edit here. The dependency order is the order of the layers:
# platform <- geometry <- io; raster; ui; frame (takes App&) <- app.
#
# The window procedure and the commands live in src/ui but orchestrate the
# whole program (they take App&), so they build into bl_app with the shell.

function(brandlow_glob out dir)
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

set(BRANDLOW_ORCHESTRATION_UI_REGEX "/src/ui/(window_procedure|commands)[^/]*\\.cpp$")

add_library(bl_common INTERFACE)
target_include_directories(bl_common INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bl_common INTERFACE Threads::Threads)

brandlow_glob(platform_sources src/platform)
list(FILTER platform_sources EXCLUDE REGEX "/sdl_[^/]*\\.cpp$")
add_library(bl_platform STATIC ${platform_sources})
target_link_libraries(bl_platform PUBLIC bl_common)

brandlow_glob(platform_sdl_sources src/platform)
list(FILTER platform_sdl_sources INCLUDE REGEX "/sdl_[^/]*\\.cpp$")
add_library(bl_platform_sdl STATIC ${platform_sdl_sources})
target_link_libraries(bl_platform_sdl PUBLIC bl_platform SDL2::SDL2)

brandlow_glob(geometry_sources src/geometry)
add_library(bl_geometry STATIC ${geometry_sources})
target_link_libraries(bl_geometry PUBLIC bl_platform)

brandlow_glob(io_sources src/io)
add_library(bl_io STATIC ${io_sources})
target_link_libraries(bl_io PUBLIC bl_geometry PNG::PNG)

brandlow_glob(raster_sources src/raster)
add_library(bl_raster STATIC ${raster_sources})
target_link_libraries(bl_raster PUBLIC bl_common)

brandlow_glob(draw2d_sources src/draw2d)
add_library(bl_draw2d STATIC ${draw2d_sources})
target_link_libraries(bl_draw2d PUBLIC bl_common)

brandlow_glob(ui_sources src/ui)
list(FILTER ui_sources EXCLUDE REGEX "${BRANDLOW_ORCHESTRATION_UI_REGEX}")
add_library(bl_ui STATIC ${ui_sources})
target_link_libraries(bl_ui PUBLIC bl_draw2d bl_geometry bl_io)

brandlow_glob(frame_sources src/frame)
add_library(bl_frame STATIC ${frame_sources})
target_link_libraries(bl_frame PUBLIC bl_raster bl_ui bl_draw2d bl_io bl_geometry)

brandlow_glob(shell_sources src/shell)
brandlow_glob(ui_orchestration_sources src/ui)
list(FILTER ui_orchestration_sources INCLUDE REGEX "${BRANDLOW_ORCHESTRATION_UI_REGEX}")
add_library(bl_app STATIC ${shell_sources} ${ui_orchestration_sources})
target_link_libraries(bl_app PUBLIC bl_frame)

# Empty libraries still need a source for some generators.
foreach(lib bl_platform bl_platform_sdl bl_geometry bl_io bl_raster bl_draw2d bl_ui bl_frame bl_app)
  target_sources(${lib} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
endforeach()
