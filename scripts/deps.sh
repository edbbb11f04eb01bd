#!/usr/bin/env bash
# Installs the Debian 12 packages the project needs; every package is named here and
# nowhere else. Usage: scripts/deps.sh [run|test|dev]
#   run   what building and starting the program needs
#   test  that, plus what the tests need
#   dev   that, plus the benchmarks, the fuzzers and the formatter
set -euo pipefail

# The display puts windows on the screen with Qt and names the DejaVu fonts; labels in
# Chinese, Japanese and Korean and emoji fall back to WenQuanYi Micro Hei and Noto Color
# Emoji; a later start brings the running editor forward through libxcb, whose events
# also tell the display of windows that other programs destroy. The command
# tool's catalog writer breaks lines with libunistring, as gettext's own tools do; the
# list sorts in the user's collation order and the text views move by grapheme and word
# with ICU; the build renders the program's icon from its SVG with rsvg-convert.
RUN_PACKAGES=(cmake make g++ pkg-config qt6-base-dev fonts-dejavu-core fonts-wqy-microhei
	fonts-noto-color-emoji libunistring-dev libicu-dev libxcb1-dev librsvg2-bin)
# The end-to-end display test runs a program under its own X server, clicks with
# xdotool and reads the screen back with xwd and convert. The command tool's catalogs are
# checked with gettext's msgfmt, msgcat and msgmerge; its put test strips a program. The
# desktop tests check the desktop entry with desktop-file-validate, the metainfo with
# appstreamcli, the file types with update-mime-database and xdg-mime (which asks
# mimetype, from libfile-mimeinfo-perl, outside a desktop session), and build the Debian
# package with CPack, which asks dpkg-shlibdeps for its dependencies. A second start is
# checked to raise the running editor under a window manager (openbox) that the test
# starts on its X server.
TEST_PACKAGES=(googletest libgtest-dev xvfb xauth xdotool x11-apps x11-utils imagemagick gettext
	binutils appstream desktop-file-utils shared-mime-info xdg-utils libfile-mimeinfo-perl
	dpkg-dev openbox)
DEV_PACKAGES=(libbenchmark-dev clang libclang-rt-14-dev clang-format clang-tidy python3 gettext qt6-l10n-tools)

want=("${RUN_PACKAGES[@]}")
case "${1:-run}" in
run) ;;
test) want+=("${TEST_PACKAGES[@]}") ;;
dev) want+=("${TEST_PACKAGES[@]}" "${DEV_PACKAGES[@]}") ;;
*)
	echo "usage: $0 [run|test|dev]" >&2
	exit 2
	;;
esac

missing=()
for package in "${want[@]}"; do
	dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' ||
		missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
"${sudo[@]}" apt-get update
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
