# cmake -DROOT=<tree> -DLAYERS=<a;b;...> -DLINKS=<file> [-DFLOOR_HEADERS=<h;...>]
#       [-DWINDOWLESS_LAYERS=<a;...>] [-DPROGRAM_DIRS=<d;...>] [-DEXCEPTIONS=<file:header;...>]
#       [-DLINK_EXCEPTIONS=<target:library;...>] [-DEXPECT=<breach>] -P CheckLayering.cmake
#
# Holds a tree to the kit's layering and fails with one line per breach:
# - a file of kit/<layer> (public or private) includes a header of a higher layer; the
#   FLOOR_HEADERS (basic definitions without code) may be included from any layer;
# - a public kit header includes a private one (programs could not compile it), or any Qt
#   header (no Qt type appears in a header a program sees);
# - a file of a WINDOWLESS layer includes Qt;
# - a kit file includes a program's header;
# - a file of a PROGRAM_DIR includes a kit-private header (kit/<layer>/private/), unless
#   EXCEPTIONS names that file and header, or a header of a program folder named after
#   its own in PROGRAM_DIRS (which lists them lowest first, as LAYERS lists the kit's);
# - a kit library links a kit library of its own or a higher layer, or a program's target
#   links a kit's private part, unless LINK_EXCEPTIONS names the pair.
# LINKS lists the targets, one a line: "kit <layer> <target> <libraries>" or
# "program <target> <libraries>", the libraries separated by spaces. With EXPECT (the
# checker's own tests) it passes only when it finds exactly that breach, or none for "".

foreach(required ROOT LAYERS LINKS)
	if(NOT DEFINED ${required})
		message(FATAL_ERROR "CheckLayering.cmake needs -D${required}=...")
	endif()
endforeach()

set(breaches "")
macro(breach text)
	list(APPEND breaches "${text}")
endmacro()

# The header names of each layer, and which of them are private.
set(rank 0)
set(private_headers "")
foreach(layer ${LAYERS})
	set(rank_${layer} ${rank})
	math(EXPR rank "${rank} + 1")
	file(GLOB public RELATIVE ${ROOT}/kit/${layer} ${ROOT}/kit/${layer}/*.h)
	file(GLOB private RELATIVE ${ROOT}/kit/${layer}/private ${ROOT}/kit/${layer}/private/*.h)
	foreach(header ${public} ${private})
		if(DEFINED owner_${header})
			breach("${header} is a header of both kit/${owner_${header}} and kit/${layer}")
		endif()
		set(owner_${header} ${layer})
	endforeach()
	list(APPEND private_headers ${private})
endforeach()

set(program_files "")
set(program_headers "")
set(rank 0)
foreach(folder ${PROGRAM_DIRS})
	set(program_rank_${folder} ${rank})
	math(EXPR rank "${rank} + 1")
	file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${folder}/*.h ${ROOT}/${folder}/*.cpp)
	list(APPEND program_files ${files})
	foreach(file ${files})
		if(file MATCHES "\\.h$")
			get_filename_component(name ${file} NAME)
			# Two folders may each have a header of one name; an include names the one of
			# its own folder first, as the compiler takes it.
			list(APPEND program_owners_${name} ${folder})
			list(APPEND program_headers ${name})
		endif()
	endforeach()
endforeach()

# The names a file includes, in <includes>.
function(read_includes path includes)
	file(STRINGS ${path} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
	set(names "")
	foreach(line ${lines})
		string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*$" "\\1" name "${line}")
		list(APPEND names ${name})
	endforeach()
	set(${includes} ${names} PARENT_SCOPE)
endfunction()

set(kit_file_count 0)
foreach(layer ${LAYERS})
	file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/kit/${layer}/*.h ${ROOT}/kit/${layer}/*.cpp)
	list(FIND WINDOWLESS_LAYERS ${layer} windowless)
	foreach(file ${files})
		math(EXPR kit_file_count "${kit_file_count} + 1")
		set(public_header FALSE)
		if(file MATCHES "^kit/${layer}/[^/]+\\.h$")
			set(public_header TRUE)
		endif()
		read_includes(${ROOT}/${file} includes)
		foreach(name ${includes})
			if(name MATCHES "^Q[A-Za-z]*$|^Qt[A-Za-z]*/")
				if(windowless GREATER -1)
					breach("${file} includes the Qt header <${name}>, in a layer without windows")
				elseif(public_header)
					breach("${file} is a public header and includes the Qt header <${name}>")
				endif()
			elseif(DEFINED owner_${name})
				set(owner ${owner_${name}})
				list(FIND FLOOR_HEADERS ${name} floor)
				if(rank_${owner} GREATER rank_${layer} AND floor EQUAL -1)
					breach("${file} includes ${name} of kit/${owner}, a higher layer")
				endif()
				list(FIND private_headers ${name} private)
				if(public_header AND private GREATER -1)
					breach("${file} is a public header and includes the private ${name}")
				endif()
			else()
				list(FIND program_headers ${name} program)
				if(program GREATER -1)
					breach("${file} includes ${name}, a header of the programs above the kit")
				endif()
			endif()
		endforeach()
	endforeach()
endforeach()

foreach(file ${program_files})
	string(REGEX REPLACE "/.*$" "" folder ${file})
	read_includes(${ROOT}/${file} includes)
	foreach(name ${includes})
		list(FIND private_headers ${name} private)
		list(FIND EXCEPTIONS "${file}:${name}" excepted)
		if(DEFINED program_owners_${name})
			# The header of the folder's own, or else of the lowest folder that has one.
			list(FIND program_owners_${name} ${folder} own)
			list(GET program_owners_${name} 0 owner)
			if(own EQUAL -1 AND program_rank_${owner} GREATER program_rank_${folder})
				breach("${file} includes ${name} of ${owner}/, a program folder above ${folder}/")
			endif()
		elseif(private GREATER -1 AND excepted EQUAL -1)
			breach("${file} includes ${name}, private to kit/${owner_${name}}")
		endif()
	endforeach()
endforeach()

file(STRINGS ${LINKS} link_lines)
set(target_count 0)
foreach(line ${link_lines})
	math(EXPR target_count "${target_count} + 1")
	string(REGEX MATCHALL "kit_[a-z]+(_private)?" libraries "${line}")
	if(line MATCHES "^kit ([a-z]+) ([A-Za-z0-9_.+-]+)")
		set(layer ${CMAKE_MATCH_1})
		set(target ${CMAKE_MATCH_2})
		list(REMOVE_AT libraries 0)
		foreach(library ${libraries})
			string(REGEX REPLACE "^kit_([a-z]+).*$" "\\1" low ${library})
			if(NOT DEFINED rank_${low})
				breach("${target} links ${library}, which belongs to no layer")
			elseif(library STREQUAL "kit_${layer}")
				# A private part hands on its own library.
			elseif(NOT rank_${low} LESS rank_${layer})
				breach("${target} links ${library}: kit/${low} is not below kit/${layer}")
			endif()
		endforeach()
	elseif(line MATCHES "^program ([A-Za-z0-9_.+-]+)")
		set(target ${CMAKE_MATCH_1})
		foreach(library ${libraries})
			list(FIND LINK_EXCEPTIONS "${target}:${library}" excepted)
			if(library MATCHES "_private$" AND excepted EQUAL -1)
				breach("${target} is a program's target and links ${library}")
			endif()
		endforeach()
	endif()
endforeach()

list(LENGTH program_files program_file_count)
list(LENGTH breaches count)
list(JOIN breaches "\n  " text)
if(DEFINED EXPECT)
	# The checker's own tests: exactly the one breach the tree was made to show, or none.
	if(NOT "${breaches}" STREQUAL "${EXPECT}")
		message(FATAL_ERROR "Expected only \"${EXPECT}\", found ${count}:\n  ${text}")
	endif()
	message(STATUS "Found what was expected: \"${EXPECT}\"")
elseif(breaches)
	message(FATAL_ERROR "The layering is broken in ${count} places:\n  ${text}")
else()
	message(STATUS "Layering holds: ${kit_file_count} kit files, ${program_file_count} program "
		"files, ${target_count} targets")
endif()
