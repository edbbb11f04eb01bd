# corvax_kit_library(<target> [DEPENDS <targets>...])
#
# One static library per kit folder, built from every source in that folder. The folder is
# the library's public include directory, so that programs include kit headers by their
# platform names (<Message.h>, <File.h>).
function(corvax_kit_library target)
	cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
	file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
	add_library(${target} STATIC ${sources})
	target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
	target_link_libraries(${target} PUBLIC ${ARG_DEPENDS})
	# Programs that include kit headers meet four-character codes too.
	target_compile_options(${target} INTERFACE -Wno-multichar)
	set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
endfunction()
