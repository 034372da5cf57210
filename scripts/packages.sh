# shellcheck shell=bash
# The Debian packages that `run` needs.

readonly packages=(
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix lld cmake ninja-build ccache clang-format
    wine wine64 wine64-tools libwine-dev gcc libc6-dev libz-mingw-w64 locales
    xvfb xauth fonts-wine fonts-liberation
    libboost1.81-dev googletest firebird-dev firebird3.0-server-core firebird3.0-utils valgrind
)

as_root() {
    if [[ $EUID == 0 ]]; then "$@"; else sudo "$@"; fi
}

# install_packages [PACKAGE...]: installs those that are missing; by default, of the list above.
install_packages() {
    local wanted=("${@:-${packages[@]}}") installed package missing=()
    installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n' "${wanted[@]}" 2>/dev/null || true)
    for package in "${wanted[@]}"; do
        grep -qxF "installed $package" <<<"$installed" || missing+=("$package")
    done
    [[ ${#missing[@]} -gt 0 ]] || return 0
    say "Installing ${missing[*]}"
    as_root apt-get update -qq >&2
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
}

# The Firebird server program, for the tests' own server. Its package would set up a system service, so it
# is only unpacked, under build/, in the version of the installed engine.
unpack_firebird_server() {
    local folder=$root/build/firebird-server version
    [[ ! -x $folder/usr/sbin/firebird ]] || return 0
    say "Unpacking the Firebird server"
    version=$(dpkg-query -W -f '${Version}' firebird3.0-server-core)
    rm -rf "$folder"
    mkdir -p "$folder/package"
    (cd "$folder/package" && apt-get download -qq "firebird3.0-server=$version" 2>/dev/null) ||
        fail "could not download firebird3.0-server $version"
    dpkg-deb -x "$folder"/package/*.deb "$folder"
}
