# `cpack -G DEB` in the build folder makes a Debian package of what `cmake --install`
# installs, stripped as Debian's own packages are; the install writes the editor's
# resources again after the strip (cmake/Install.cmake). dpkg-shlibdeps names the
# libraries the programs need (Qt, the C++ library), so that `apt install ./file.deb`
# brings them along.

set(CPACK_PACKAGE_NAME corvax-language-manager)
set(CPACK_PACKAGE_VERSION ${CORVAX_PROGRAM_VERSION})
set(CPACK_PACKAGE_VENDOR "The Corvax Language Manager authors")
set(CPACK_PACKAGE_CONTACT "The Corvax Language Manager authors <maintainers@corvax.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for the language tables of BeOS-style applications")
set(CPACK_PACKAGE_DESCRIPTION
	"The Corvax Language Manager edits languages: tables that map the items an application
asks for to the labels its user interface shows. It reads and writes message files,
language resources in resource files and applications, imports C header #define lines and
brings a table up to date from a newer build of the application. The package also holds
corvax-send, the run-time library QVR with its headers, CMake and pkg-config files for
client applications, and two small example programs.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://corvax.example/")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_SOURCE_IGNORE_FILES "/build[^/]*/" "/\\\\.git/")

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The file types and the icons take effect through the desktop's own caches, which
# Debian's triggers for these folders bring up to date.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils")
# The windows name the DejaVu fonts, which no library brings.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")

include(CPack)
