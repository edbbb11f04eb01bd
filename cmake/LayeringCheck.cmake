# The layering check in the test run: once every target is defined, the link libraries of
# the kit's targets and of the programs' targets are written down, and a test holds them
# and every source file to the layers (CheckLayering.cmake says what it checks). The
# checker's own tests run it on small trees that each break one rule.

# The folders of the programs above the kit, lowest first: each may include the headers of
# the ones before it. The language manager and the command table stand on the kit alone;
# the editor window sees the command table, the readers' functions and the dialogs, never
# the application object; the tools come last. Tests, benchmarks and fuzz targets may see
# the kit's private parts.
set(CORVAX_PROGRAM_DIRS runtime commands storage dialogs editor app tools examples demo)

# Every target defined in a folder of this project, with the folder it was defined in.
function(corvax_collect_targets directory)
	get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
	foreach(target ${targets})
		set_property(GLOBAL APPEND PROPERTY CORVAX_ALL_TARGETS "${directory}|${target}")
	endforeach()
	get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
	foreach(subdirectory ${subdirectories})
		corvax_collect_targets(${subdirectory})
	endforeach()
endfunction()

set_property(GLOBAL PROPERTY CORVAX_ALL_TARGETS "")
corvax_collect_targets(${PROJECT_SOURCE_DIR})
get_property(corvax_all_targets GLOBAL PROPERTY CORVAX_ALL_TARGETS)

set(corvax_link_lines "")
foreach(entry ${corvax_all_targets})
	string(REPLACE "|" ";" entry "${entry}")
	list(GET entry 0 directory)
	list(GET entry 1 target)
	file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${directory})
	string(REGEX REPLACE "/.*$" "" top "${folder}")
	get_target_property(type ${target} TYPE)
	if(type STREQUAL "INTERFACE_LIBRARY")
		get_target_property(libraries ${target} INTERFACE_LINK_LIBRARIES)
	else()
		get_target_property(libraries ${target} LINK_LIBRARIES)
	endif()
	if(NOT libraries)
		set(libraries "")
	endif()
	string(REPLACE ";" " " libraries "${libraries}")
	if(folder MATCHES "^kit/([a-z]+)$")
		string(APPEND corvax_link_lines "kit ${CMAKE_MATCH_1} ${target} ${libraries}\n")
	elseif(top IN_LIST CORVAX_PROGRAM_DIRS)
		string(APPEND corvax_link_lines "program ${target} ${libraries}\n")
	endif()
endforeach()
file(WRITE ${PROJECT_BINARY_DIR}/layering-links.txt "${corvax_link_lines}")

add_test(NAME Layering.KitLinksAndIncludesOnlyDownward
	COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} "-DLAYERS=${CORVAX_KIT_LAYERS}"
		-DLINKS=${PROJECT_BINARY_DIR}/layering-links.txt "-DFLOOR_HEADERS=${CORVAX_FLOOR_HEADERS}"
		"-DWINDOWLESS_LAYERS=${CORVAX_WINDOWLESS_LAYERS}" "-DPROGRAM_DIRS=${CORVAX_PROGRAM_DIRS}"
		-P ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake)

# The checker on trees that each break one rule: it must find exactly that breach.
set(corvax_layering_cases
	Clean ""
	UpwardInclude "kit/low/Low.cpp includes High.h of kit/high, a higher layer"
	UpwardLink "kit_low links kit_high: kit/high is not below kit/low"
	ProgramIncludesPrivate "app/Main.cpp includes LowState.h, private to kit/low"
	ProgramLinksPrivate "tool is a program's target and links kit_low_private"
	PublicIncludesPrivate "kit/low/Low.h is a public header and includes the private LowState.h"
	QtInWindowless "kit/low/Low.cpp includes the Qt header <QImage>, in a layer without windows"
	QtInPublicHeader "kit/high/High.h is a public header and includes the Qt header <QImage>"
	KitIncludesProgram "kit/high/High.cpp includes Tool.h, a header of the programs above the kit"
	ProgramIncludesHigherProgram "app/Main.cpp includes Tool.h of tools/, a program folder above app/")
set(corvax_layering_fixtures ${PROJECT_SOURCE_DIR}/tests/layering)
while(corvax_layering_cases)
	list(POP_FRONT corvax_layering_cases case expected)
	add_test(NAME Layering.Checker.${case}
		COMMAND ${CMAKE_COMMAND} -DROOT=${corvax_layering_fixtures}/${case}
			"-DLAYERS=low;high" -DLINKS=${corvax_layering_fixtures}/${case}/links.txt
			-DFLOOR_HEADERS=Defs.h -DWINDOWLESS_LAYERS=low "-DPROGRAM_DIRS=app;tools"
			-DEXCEPTIONS=app/Allowed.cpp:LowState.h -DLINK_EXCEPTIONS=allowed:kit_low_private
			"-DEXPECT=${expected}" -P ${PROJECT_SOURCE_DIR}/cmake/CheckLayering.cmake)
endwhile()
