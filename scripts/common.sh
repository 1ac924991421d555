# Shared by the scripts of this folder: the checkout's root, package installation and building.

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

fail() {
    echo "${0##*/}: $*" >&2
    exit 2
}

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local package missing=() installed
    command -v dpkg-query >/dev/null || fail "this is not Debian; install what scripts/packages.txt lists"
    installed=$(dpkg-query -W -f '${db:Status-Status} ${Package}\n')
    while read -r package; do
        grep -qxF "installed $package" <<<"$installed" || missing+=("$package")
    done < <(grep -vE '^(#|$)' "$root/scripts/packages.txt")
    [ ${#missing[@]} -gt 0 ] || return 0

    echo "Installing: ${missing[*]}" >&2
    # Debian starts a server as it installs it. We need nginx's program only, and nothing on port 80.
    as_root bash -ec '
        policy=/usr/sbin/policy-rc.d
        if [ ! -e $policy ]; then
            trap "rm -f $policy" EXIT
            printf "#!/bin/sh\nexit 101\n" >$policy && chmod +x $policy
        fi
        apt-get update -qq
        DEBIAN_FRONTEND=noninteractive apt-get install -qq -y --no-install-recommends "$@"
        case " $* " in *" nginx "*) update-rc.d nginx disable || true ;; esac
    ' install "${missing[@]}" >&2
}

# build PRESET [TARGET...]: progress goes to standard error, so that a script's own output stays clean.
build() {
    local preset=$1
    shift
    install_packages
    [ -f "$root/build/$preset/build.ninja" ] || cmake -S "$root" --preset "$preset" >&2
    cmake --build "$root/build/$preset" ${1:+--target "$@"} >&2
}
