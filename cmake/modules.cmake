# One library per source folder, each globbed, so that adding a file needs
# no edit here. The libraries follow the layers of the include graph, top
# first, and each links only with those below it:
#
#   app -> shell -> frame -> ui -> draw2d, raster, io -> geometry
#       -> scene, platform -> common
#
# scripts/check-layers checks both the #include lines of src/ and the links
# here against that order (it runs as the test check_layers). bl_app is the
# shell's library, which the executables in app/ link; common and scene are
# headers only. The SDL backend has a folder of its own (src/platform/sdl) so
# that the headless tool and the tests never link SDL.

function(brandlow_glob out dir)
  file(GLOB files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${dir}/*.cpp)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

add_library(bl_common INTERFACE)
target_include_directories(bl_common INTERFACE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(bl_common INTERFACE Threads::Threads)

add_library(bl_scene INTERFACE)
target_link_libraries(bl_scene INTERFACE bl_common)

brandlow_glob(platform_sources src/platform)
add_library(bl_platform STATIC ${platform_sources})
target_link_libraries(bl_platform PUBLIC bl_common)

brandlow_glob(platform_sdl_sources src/platform/sdl)
add_library(bl_platform_sdl STATIC ${platform_sdl_sources})
target_link_libraries(bl_platform_sdl PUBLIC bl_platform SDL2::SDL2)

brandlow_glob(geometry_sources src/geometry)
add_library(bl_geometry STATIC ${geometry_sources})
target_link_libraries(bl_geometry PUBLIC bl_scene bl_platform)

brandlow_glob(io_sources src/io)
add_library(bl_io STATIC ${io_sources})
target_link_libraries(bl_io PUBLIC bl_geometry)
# The mesh formats other than 3DS and ASC; only io/mesh_exchange.cpp
# includes the library's headers (scripts/check-layers holds it there).
target_link_libraries(bl_io PRIVATE assimp::assimp)

brandlow_glob(raster_sources src/raster)
add_library(bl_raster STATIC ${raster_sources})
target_link_libraries(bl_raster PUBLIC bl_geometry)

brandlow_glob(draw2d_sources src/draw2d)
add_library(bl_draw2d STATIC ${draw2d_sources})
target_link_libraries(bl_draw2d PUBLIC bl_common)

brandlow_glob(ui_sources src/ui)
add_library(bl_ui STATIC ${ui_sources})
target_link_libraries(bl_ui PUBLIC bl_draw2d bl_geometry)

brandlow_glob(frame_sources src/frame)
add_library(bl_frame STATIC ${frame_sources})
target_link_libraries(bl_frame PUBLIC bl_ui bl_draw2d bl_raster bl_io)

brandlow_glob(shell_sources src/shell)
add_library(bl_app STATIC ${shell_sources})
target_link_libraries(bl_app PUBLIC bl_frame PNG::PNG)
# --version of the three programs (shell/programs.h).
set_source_files_properties(${PROJECT_SOURCE_DIR}/src/shell/programs.cpp
                            ${PROJECT_SOURCE_DIR}/src/shell/programs_render.cpp
                            PROPERTIES COMPILE_DEFINITIONS BRANDLOW_VERSION="${PROJECT_VERSION}")

# Empty libraries still need a source for some generators.
foreach(lib bl_platform bl_platform_sdl bl_geometry bl_io bl_raster bl_draw2d bl_ui bl_frame bl_app)
  target_sources(${lib} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
endforeach()
