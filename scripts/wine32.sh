# shellcheck shell=bash
# The `wine32` command of the session, which runs 32-bit programs in the 64-bit prefix.
#
# Installing Debian's wine32 would add an architecture to the machine, and where the kernel refuses 32-bit code
# it would break the `wine` command. So its packages are unpacked under build/wine instead, and run directly or,
# on such a kernel, emulated.

wine32_root=$wine_home/root32
readonly wine32_libraries=(
    libc6 libgcc-s1 libunwind8 liblzma5
    # For windows and their fonts.
    libx11-6 libxext6 libxcb1 libxau6 libxdmcp6 libbsd0 libmd0
    libfreetype6 libpng16-16 libbrotli1 zlib1g libfontconfig1 libexpat1
)

# wine32_unpack VERSION: the version must be that of the 64-bit Wine, whose server both talk to.
wine32_unpack() {
    say "Unpacking the 32-bit Wine into build/wine"
    local downloads=$wine_home/downloads package
    rm -rf "$wine32_root" "$downloads"
    mkdir -p "$downloads/lists/partial"
    local apt=(
        apt-get -qq -o APT::Architecture=i386 -o APT::Architectures=i386 -o "APT::Sandbox::User=$(id -un)"
        -o "Dir::State::lists=$downloads/lists" -o "Dir::Cache=$downloads" -o Dir::State::status=/dev/null
    )
    "${apt[@]}" update >&2
    (cd "$downloads" && "${apt[@]}" download "wine32=$1" "libwine=$1" "${wine32_libraries[@]}" >&2)
    for package in "$downloads"/*.deb; do
        dpkg-deb -x "$package" "$wine32_root"
    done
    rm -rf "$downloads"

    # Wine finds its other files relative to the running program, which natively is the dynamic loader.
    cp "$wine32_root/lib/i386-linux-gnu/ld-linux.so.2" "$wine32_root/usr/lib/wine/"
    cp -a /usr/share/wine "$wine32_root/usr/share/"
    ln -sf /usr/lib/wine/wine64 "$wine32_root/usr/lib/wine/"
    ln -s /usr/i686-w64-mingw32/lib/zlib1.dll "$wine32_root/usr/lib/i386-linux-gnu/wine/i386-windows/"
    echo "$1" >"$wine32_root/version"
}

# Gives the prefix its 32-bit system folder and classes. Their paths in system32 are redirected to that folder.
wine32_extend_prefix() {
    local system=$WINEPREFIX/drive_c/windows/syswow64
    [[ ! -e $system/.complete ]] || return 0
    wine reg copy 'HKLM\Software\Classes\CLSID' 'HKLM\Software\Classes\Wow6432Node\CLSID' /s /f >/dev/null
    mkdir -p "$system"
    ln -sfr "$wine32_root"/usr/lib/i386-linux-gnu/wine/i386-windows/* "$system"
    touch "$system/.complete"
}

wine32_write_command() {
    local programs=$wine32_root/usr/lib/wine libraries=$wine32_root/usr/lib/i386-linux-gnu launch
    libraries=$wine32_root/lib/i386-linux-gnu:$libraries:$libraries/wine/i386-unix
    if [[ ${EMULATE_32BIT:-0} == 0 ]] && "$programs/ld-linux.so.2" --version &>/dev/null; then
        launch=("$programs/ld-linux.so.2" --library-path "$libraries")
    else
        say "32-bit programs are emulated here: each takes about a minute to start"
        install_packages qemu-user
        launch=(qemu-i386 -L "$wine32_root" -0 "$programs/wine" -E "LD_LIBRARY_PATH=$libraries")
    fi
    wine_write_command wine32 env WINELOADERNOEXEC=1 "${launch[@]}" "$programs/wine"
}

# Needs a running session. Like the start of the session, one run at a time does it, since two that unpack at
# once remove each other's files; the programs it starts do not take the lock with them.
wine32_prepare() {
    local version
    version=$(dpkg-query -W -f '${Version}' wine64)
    exec 8>"$wine_home/start.lock"
    flock 8
    grep -qsxF "$version" "$wine32_root/version" || wine32_unpack "$version" 8>&-
    wine32_extend_prefix 8>&-
    wine32_write_command 8>&-
    exec 8>&-
}
