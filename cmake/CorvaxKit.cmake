# The kit's layers, lowest first. A kit library links and includes only the layers below
# its own. The floor headers (the support folder's basic definitions, without code) may be
# included from every layer: the kernel, at the bottom, needs them too. The layers without
# windows include no Qt: the language manager links them into programs that have none.
# The layering check in the test run (cmake/LayeringCheck.cmake) holds every target and
# file to this.
set(CORVAX_KIT_LAYERS kernel support storage app display interface columnlistview)
set(CORVAX_FLOOR_HEADERS SupportDefs.h Errors.h)
set(CORVAX_WINDOWLESS_LAYERS kernel support storage app)

# corvax_kit_library(<target> [DEPENDS <targets>...] [PRIVATE_DEPENDS <targets>...])
#
# One static library per kit folder, built from every source in that folder. The folder
# holds the platform's public headers and is the library's public include directory, so
# that programs include kit headers by their platform names (<Message.h>, <File.h>). What
# only the kit uses lives in the folder's private/ part, on the library's private include
# path. <target>_private carries that path for the kit layers above and for the kit's own
# tests and benchmarks; programs never link it. PRIVATE_DEPENDS names what the library's
# sources and private headers use without handing it on to programs, usually the
# private part of a lower layer.
function(corvax_kit_library target)
	cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
	file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
	add_library(${target} STATIC ${sources})
	target_include_directories(${target}
		PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
		PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/private)
	target_link_libraries(${target} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
	# Programs that include kit headers meet four-character codes too.
	target_compile_options(${target} INTERFACE -Wno-multichar)
	set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)

	add_library(${target}_private INTERFACE)
	target_include_directories(${target}_private INTERFACE ${CMAKE_CURRENT_SOURCE_DIR}/private)
	target_link_libraries(${target}_private INTERFACE ${target} ${ARG_PRIVATE_DEPENDS})
endfunction()
