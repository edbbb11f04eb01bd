# The program's icon in every size a desktop asks for, rendered at build time from the one
# SVG picture in desktop/ by rsvg-convert. The 32 and 16 pixel renderings are also what
# the editor's own icon resources are made from, so the desktop and the program show the
# same picture.
#
# Sets CORVAX_APP_ID (the reverse-DNS name that the desktop file, the metainfo, the icons
# and the file-type description share), CORVAX_ICON_SVG, CORVAX_ICON_FOLDER (an icon
# theme's tree: <size>x<size>/apps/<id>.png) and CORVAX_ICON_SIZES, and makes the target
# corvax-icons.

set(CORVAX_APP_ID io.github.corvax.LanguageManager)
set(CORVAX_DESKTOP_SOURCE ${PROJECT_SOURCE_DIR}/desktop)
set(CORVAX_ICON_SVG ${CORVAX_DESKTOP_SOURCE}/${CORVAX_APP_ID}.svg)
set(CORVAX_ICON_FOLDER ${PROJECT_BINARY_DIR}/icons)
set(CORVAX_ICON_SIZES 16 24 32 48 64 128 256)

find_program(CORVAX_RSVG_CONVERT rsvg-convert)
if(NOT CORVAX_RSVG_CONVERT)
	message(FATAL_ERROR "rsvg-convert renders the program's icon: scripts/deps.sh installs it "
		"(Debian package librsvg2-bin)")
endif()

set(icon_files)
foreach(size ${CORVAX_ICON_SIZES})
	set(icon ${CORVAX_ICON_FOLDER}/${size}x${size}/apps/${CORVAX_APP_ID}.png)
	add_custom_command(OUTPUT ${icon}
		COMMAND ${CMAKE_COMMAND} -E make_directory ${CORVAX_ICON_FOLDER}/${size}x${size}/apps
		COMMAND ${CORVAX_RSVG_CONVERT} --width=${size} --height=${size} --format=png
			--output=${icon} ${CORVAX_ICON_SVG}
		DEPENDS ${CORVAX_ICON_SVG}
		COMMENT "Rendering the ${size} pixel icon"
		VERBATIM)
	list(APPEND icon_files ${icon})
endforeach()
add_custom_target(corvax-icons ALL DEPENDS ${icon_files})

# corvax_icon_file(<variable> <size>): the rendering of that size.
function(corvax_icon_file variable size)
	set(${variable} ${CORVAX_ICON_FOLDER}/${size}x${size}/apps/${CORVAX_APP_ID}.png PARENT_SCOPE)
endfunction()
