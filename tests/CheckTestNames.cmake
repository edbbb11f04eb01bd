# Fails when a test name would not be the same in another build or does not say its case:
# a printed parameter ("GetParam() = ..."), a case known only by its number ("/3"), or
# anything beyond letters, digits and the separators of suites, tests and types.
# cmake -DCTEST=<ctest> -DBUILD=<build folder> -P CheckTestNames.cmake
execute_process(COMMAND ${CTEST} -N --test-dir ${BUILD}
	OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
	message(FATAL_ERROR "ctest -N failed: ${result}")
endif()
string(REGEX MATCHALL "Test +#[0-9]+: [^\n]*" lines "${listing}")
list(LENGTH lines count)
if(count LESS 1)
	message(FATAL_ERROR "no tests listed")
endif()
set(bad "")
foreach(line IN LISTS lines)
	string(REGEX REPLACE "^Test +#[0-9]+: " "" name "${line}")
	if(name MATCHES "GetParam|/[0-9]+$|/[0-9]+\\.|[^A-Za-z0-9_./<>:,() ]|  | $")
		string(APPEND bad "\n  ${name}")
	endif()
endforeach()
if(NOT bad STREQUAL "")
	message(FATAL_ERROR "test names that change between builds or do not say their case:${bad}")
endif()
message(STATUS "${count} test names, each saying its case")
