# The program's one version is the project's (project() in CMakeLists.txt). The build
# writes it into ProgramVersion.h (from app/ProgramVersion.h.in) for every program: the
# About box, the version resource, --version. CORVAX_VERSION_TEXT is the text they show:
# "1.1" for 1.1.0, with a patch number only when there is one.
set(CORVAX_VERSION_TEXT ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
if(NOT PROJECT_VERSION_PATCH EQUAL 0)
	string(APPEND CORVAX_VERSION_TEXT .${PROJECT_VERSION_PATCH})
endif()
configure_file(${PROJECT_SOURCE_DIR}/app/ProgramVersion.h.in
	${PROJECT_BINARY_DIR}/generated/ProgramVersion.h @ONLY)
# Beside it, the --help and --version that the programs without other options share.
add_library(corvax_version INTERFACE)
target_include_directories(corvax_version INTERFACE ${PROJECT_BINARY_DIR}/generated
	${PROJECT_SOURCE_DIR}/app/options)
