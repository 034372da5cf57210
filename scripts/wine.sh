# shellcheck shell=bash
# A private Wine for `run`: its own prefix, locale, server and X display, all under build/wine.

wine_home=$root/build/wine
readonly wine_idle_seconds=600

# Points the environment at the private Wine. Its debugger is off, so that a crash ends the program.
wine_environment() {
    export WINEPREFIX=$wine_home/prefix WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe,winemenubuilder.exe=d"
    export PATH=$wine_home/bin:$PATH
    unset WINEARCH
}

# wine_write_command NAME WORD...: makes NAME a command of the session that runs the words. The Russian locale
# gives Wine the ANSI code page 1251; it is set here alone, because other tools do not have it.
# Programs of a running session may be starting through the command at this moment. Written in place, it
# would be empty for an instant, and a program started then would end at once with status 0, as if it had
# passed; and the writing itself fails ("Text file busy") while one starts. So it is replaced whole, and only
# when it changes.
wine_write_command() {
    local command=$wine_home/bin/$1 locale=ru_RU.UTF-8 text
    shift
    mkdir -p "$wine_home/bin" "$wine_home/locale"
    [[ -d $wine_home/locale/$locale ]] || localedef -i ru_RU -f UTF-8 "$wine_home/locale/$locale"
    text=$(printf '#!/bin/sh\nLOCPATH=%s LANG=%s LC_ALL=%s exec %s "$@"' \
        "${wine_home@Q}/locale" "$locale" "$locale" "${*@Q}")
    [[ -x $command && $(<"$command") == "$text" ]] && return
    printf '%s\n' "$text" >"$command.new"
    chmod +x "$command.new"
    mv -f "$command.new" "$command"
}

# Wine looks for its own fonts in its data folder, which it names from the loader's folder as
# /usr/lib/wine/../../share/wine. The name of the font folder that it makes of this comes out wrong,
# Z:\usr\share\wine\../fonts, so it finds none of its own fonts, and the title bars' buttons show the code
# letters of their symbol font. That font is linked into the prefix's Fonts folder, where Wine looks first.
# Wine's other fonts stay out: the windows keep the face that their texts were laid out and measured in.
wine_add_fonts() {
    ln -sf /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
}

# The life of a session: it ends, display and all, when its Wine server does. It holds the session
# lock on descriptor 9, which its children must not inherit.
wine_session() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$wine_home/display" 9>&- &
    local xvfb=$!
    until [[ -s $wine_home/display ]]; do
        kill -0 "$xvfb" || return
        sleep 0.1
    done
    mkdir -p "$WINEPREFIX"
    /usr/lib/wine/wineserver64 "-p$wine_idle_seconds" 9>&-
    # There is no window manager, and Wine would wait two seconds for one whenever a window is hidden.
    if DISPLAY=:$(<"$wine_home/display") wine wineboot 9>&- &&
        DISPLAY=:$(<"$wine_home/display") \
            wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f >/dev/null 9>&- &&
        wine_add_fonts; then
        touch "$wine_home/ready"
    else
        /usr/lib/wine/wineserver64 -k
    fi
    /usr/lib/wine/wineserver64 -w
    rm -f "$wine_home/ready"
    kill "$xvfb"
    wait "$xvfb"
}

wine_is_running() {
    [[ -e $wine_home/session.lock ]] && ! flock -n "$wine_home/session.lock" true
}

# Starts the session unless it runs. It ends with wine_stop, or by itself when left idle.
wine_start() {
    wine_environment
    # One run at a time decides whether to start the session: two that start at once would each make one, and
    # the second would remove the first one's signs of being ready.
    mkdir -p "$wine_home"
    exec 8>"$wine_home/start.lock"
    flock 8
    if ! wine_is_running; then
        [[ -d $WINEPREFIX ]] || say "Making a private Wine prefix in build/wine"
        wine_write_command wine /usr/lib/wine/wine64
        rm -f "$wine_home/ready" "$wine_home/display"
        (
            exec 8>&- 9>"$wine_home/session.lock"
            flock 9
            set -m +e
            wine_session </dev/null &>"$wine_home/session.log" &
        )
    fi
    exec 8>&-
    until [[ -e $wine_home/ready ]]; do
        wine_is_running || fail "Wine did not start; see build/wine/session.log"
        sleep 0.1
    done
    DISPLAY=:$(<"$wine_home/display")
    export DISPLAY
}

wine_stop() {
    wine_is_running || return 0
    wine_environment
    /usr/lib/wine/wineserver64 -k || true
    flock -w 30 "$wine_home/session.lock" true
}
