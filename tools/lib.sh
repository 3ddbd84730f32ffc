# Shared by the project's commands: installs the Debian packages that are missing.
# Root installs them; anyone else gets one line that does, all of it at once.
ensure_packages() {
    local missing=() p
    for p in $(printf '%s\n' "$@" | sort -u); do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if [ "$(id -u)" -ne 0 ]; then
        local install="apt-get update && apt-get install -y ${missing[*]}"
        echo "Missing packages. Install them with:" >&2
        # A Debian installed with a root password has no sudo.
        if command -v sudo >/dev/null; then
            echo "  sudo sh -c '$install'" >&2
        else
            echo "  su -c '$install'" >&2
        fi
        exit 1
    fi
    echo "Installing ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# With Qt's translations, which the program loads at run time for the window's language,
# and the fonts the window asks for by name.
BUILD_PACKAGES=(cmake make g++ libgtest-dev qt6-base-dev libgl-dev libicu-dev fonts-comic-neue fonts-liberation
    fonts-dejavu-core qt6-translations-l10n)
# The window tests read the printed page back with pdftotext, and the window's X11
# properties with xprop on an Xvfb of their own; the core tests read the calendar file
# back with python3-icalendar. The reminders and the program's bus name are tested on a
# dbus-daemon of the test's own, the autostart entry with desktop-file-validate, and
# following a publication against nginx on the loopback address. The published page is
# opened in chromium through chromedriver and selenium, and audited with axe-core, which
# the test takes from the npm registry into the build tree.
TEST_PACKAGES=(poppler-utils xvfb x11-utils python3-icalendar dbus-daemon desktop-file-utils nginx-light
    chromium chromium-driver python3-selenium)
# Node.js from its makers' own packages brings npm and conflicts with Debian's npm.
command -v npm >/dev/null || TEST_PACKAGES+=(npm)
# The libFuzzer targets are built with clang.
FUZZ_PACKAGES=(cmake make clang-14 libclang-rt-14-dev)
# tools/package-check: dpkg-shlibdeps and file for the .deb's dependencies, the validators,
# and gio to start the desktop entries as a desktop would.
PACKAGE_CHECK_PACKAGES=(dpkg-dev file lintian desktop-file-utils appstream libglib2.0-bin binutils)
