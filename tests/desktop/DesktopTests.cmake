# The tests of what the project installs. They run the build's programs and `cmake
# --install`, `cpack`, update-mime-database and xdg-mime on it, each into a temporary
# folder of its own.

# The editor and its resource tool exist where the windowed kit is built.
if(CORVAX_WITH_WINDOWS)
	target_compile_definitions(ProgramResourcesTest PRIVATE
		CORVAX_ICON_FOLDER="${CORVAX_ICON_FOLDER}")
endif()

set(program_definitions
	CORVAX_SEND_PROGRAM="$<TARGET_FILE:corvax-send>"
	CORVAX_QVR_HELLO_PROGRAM="$<TARGET_FILE:qvr-hello>"
	CORVAX_DEMO_PROGRAM="$<TARGET_FILE:corvax-demo>"
	CORVAX_CMAKE="${CMAKE_COMMAND}"
	CORVAX_CPACK="${CMAKE_CPACK_COMMAND}"
	CORVAX_BUILD_FOLDER="${PROJECT_BINARY_DIR}"
	CORVAX_SOURCE_FOLDER="${PROJECT_SOURCE_DIR}"
	CORVAX_CXX_COMPILER="${CMAKE_CXX_COMPILER}"
	CORVAX_QT_LEAK_SUPPRESSIONS="${CMAKE_CURRENT_SOURCE_DIR}/lsan-qt.supp")
set(program_dependencies corvax-send qvr-hello corvax-demo corvax-lang)
if(CORVAX_WITH_WINDOWS)
	list(APPEND program_definitions
		CORVAX_EDITOR_PROGRAM="$<TARGET_FILE:CorvaxLanguageManager>"
		CORVAX_PROGRAM_RESOURCES="$<TARGET_FILE:program-resources>"
		CORVAX_APP_ID="${CORVAX_APP_ID}"
		CORVAX_DESKTOP_FOLDER="${CORVAX_DESKTOP_SOURCE}")
	list(APPEND program_dependencies CorvaxLanguageManager program-resources)
endif()
list(APPEND program_definitions CORVAX_LANG_PROGRAM="$<TARGET_FILE:corvax-lang>")
# A client built against an installed copy from a sanitizer build links that build's
# sanitizer too.
set(client_flags "")
if(CORVAX_SANITIZE)
	set(client_flags "-fsanitize=address,undefined")
elseif(CORVAX_TSAN)
	set(client_flags "-fsanitize=thread")
endif()
list(APPEND program_definitions CORVAX_CLIENT_FLAGS="${client_flags}")
corvax_add_tests(desktop LIBS kit_app DEPENDS ${program_dependencies}
	DEFINITIONS ${program_definitions})

