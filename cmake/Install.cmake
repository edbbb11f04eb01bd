# What `cmake --install` puts where:
#   bin/                    the editor, corvax-send, qvr-hello, corvax-demo (and the
#                           command-line tool, which installs itself)
#   lib/libqvr.a            the language manager for client applications, the kit
#                           without windows inside it
#   include/corvax/         QVR.h, LanguageDefs.h and every kit header they and a client's
#                           application object need
#   lib/cmake/CorvaxQVR/    find_package(CorvaxQVR): the imported target CorvaxQVR::qvr
#   lib/pkgconfig/          corvax-qvr.pc
#   share/man/man1/         a page for each program in bin
#   share/applications/, share/metainfo/, share/icons/hicolor/, share/mime/packages/
#                           the desktop entry, the AppStream metainfo, the icons and the
#                           file types, all under one reverse-DNS name (cmake/Desktop.cmake)
#   share/doc/corvax-language-manager/   README, LICENSE
#
# The editor's own resources follow its code in the executable, and stripping cuts them
# off with everything else past the code. So they are written again into the installed
# executable after the install has copied (and perhaps stripped) it: `cmake --install
# --strip` and the Debian package, which is stripped, both keep them.

include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# The program's version, the one the About box and the version resource say
# (cmake/ProgramVersion.cmake).
set(CORVAX_PROGRAM_VERSION ${CORVAX_VERSION_TEXT})

set(CORVAX_DOC_DIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/corvax-language-manager)
set(CORVAX_INCLUDE_DIR ${CMAKE_INSTALL_INCLUDEDIR}/corvax)
set(CORVAX_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/CorvaxQVR)

# Programs, each with its page.
set(installed_programs corvax-send qvr-hello corvax-demo)
if(CORVAX_WITH_WINDOWS)
	list(PREPEND installed_programs CorvaxLanguageManager)
endif()
install(TARGETS ${installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(program ${installed_programs})
	install(FILES ${PROJECT_SOURCE_DIR}/man/${program}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

if(CORVAX_WITH_WINDOWS)
	corvax_icon_file(large_icon 32)
	corvax_icon_file(mini_icon 16)
	install(CODE "
		set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/CorvaxLanguageManager\")
		message(STATUS \"Writing the resources of: \${installed}\")
		execute_process(
			COMMAND \"${CMAKE_COMMAND}\" -E env ASAN_OPTIONS=detect_leaks=0
				\"$<TARGET_FILE:program-resources>\" --large-icon \"${large_icon}\"
				--mini-icon \"${mini_icon}\" \"\${installed}\"
			RESULT_VARIABLE written)
		if(NOT written EQUAL 0)
			message(FATAL_ERROR \"The resources of \${installed} could not be written\")
		endif()")

	# The desktop's side: entry, metainfo, file types and the icon in every size.
	install(FILES ${CORVAX_DESKTOP_SOURCE}/${CORVAX_APP_ID}.desktop
		DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
	install(FILES ${CORVAX_DESKTOP_SOURCE}/${CORVAX_APP_ID}.metainfo.xml
		DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
	install(FILES ${CORVAX_DESKTOP_SOURCE}/${CORVAX_APP_ID}.xml
		DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
	foreach(size ${CORVAX_ICON_SIZES})
		corvax_icon_file(icon ${size})
		install(FILES ${icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
	endforeach()
	install(FILES ${CORVAX_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
	DESTINATION ${CORVAX_DOC_DIR})

# The language manager for client applications: one archive holding qvr and the parts of
# the kit it stands on, so that a client links one library.
set(qvr_parts qvr kit_storage kit_app kit_support kit_kernel)
set(qvr_objects)
foreach(part ${qvr_parts})
	list(APPEND qvr_objects $<TARGET_OBJECTS:${part}>)
endforeach()
add_library(corvax_qvr_installed STATIC ${qvr_objects})
set_target_properties(corvax_qvr_installed PROPERTIES OUTPUT_NAME qvr
	ARCHIVE_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/installed-library LINKER_LANGUAGE CXX)
install(TARGETS corvax_qvr_installed ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})

# The headers a client includes, and every header they include in turn, found by
# following the #include lines through the public folders of those parts.
set(qvr_header_folders ${PROJECT_SOURCE_DIR}/runtime ${PROJECT_SOURCE_DIR}/kit/storage
	${PROJECT_SOURCE_DIR}/kit/app ${PROJECT_SOURCE_DIR}/kit/support ${PROJECT_SOURCE_DIR}/kit/kernel)
set(qvr_headers_to_read QVR.h LanguageDefs.h Application.h Roster.h Message.h Messenger.h
	File.h Entry.h Path.h Resources.h ByteOrder.h)
set(qvr_headers)
while(qvr_headers_to_read)
	list(POP_FRONT qvr_headers_to_read name)
	foreach(folder ${qvr_header_folders})
		if(EXISTS ${folder}/${name})
			list(FIND qvr_headers ${folder}/${name} known)
			if(known EQUAL -1)
				list(APPEND qvr_headers ${folder}/${name})
				file(STRINGS ${folder}/${name} includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
				foreach(line ${includes})
					string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1"
						included "${line}")
					list(APPEND qvr_headers_to_read ${included})
				endforeach()
			endif()
			break()
		endif()
	endforeach()
endwhile()
install(FILES ${qvr_headers} DESTINATION ${CORVAX_INCLUDE_DIR})

# How a client links it: the kit's threads, and what the kit asks of the linker.
set(qvr_link_flags "-pthread")
set(qvr_link_options)
get_target_property(storage_link_options kit_storage INTERFACE_LINK_OPTIONS)
if(storage_link_options)
	foreach(option ${storage_link_options})
		if(option MATCHES "^LINKER:(.*)$")
			list(APPEND qvr_link_options "${option}")
			string(APPEND qvr_link_flags " -Wl,${CMAKE_MATCH_1}")
		endif()
	endforeach()
endif()

file(RELATIVE_PATH qvr_config_to_prefix
	${CMAKE_INSTALL_PREFIX}/${CORVAX_CMAKE_DIR} ${CMAKE_INSTALL_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/CorvaxQVRConfig.cmake.in
	${PROJECT_BINARY_DIR}/installed-package/CorvaxQVRConfig.cmake @ONLY)
write_basic_package_version_file(${PROJECT_BINARY_DIR}/installed-package/CorvaxQVRConfigVersion.cmake
	VERSION ${CORVAX_PROGRAM_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/installed-package/CorvaxQVRConfig.cmake
	${PROJECT_BINARY_DIR}/installed-package/CorvaxQVRConfigVersion.cmake
	DESTINATION ${CORVAX_CMAKE_DIR})

file(RELATIVE_PATH qvr_pkgconfig_to_prefix
	${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
configure_file(${PROJECT_SOURCE_DIR}/cmake/corvax-qvr.pc.in
	${PROJECT_BINARY_DIR}/installed-package/corvax-qvr.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/installed-package/corvax-qvr.pc
	DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
