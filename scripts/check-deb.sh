#!/usr/bin/env bash
# Checks the Debian package with Debian's own tools (lintian --pedantic: no error and no
# warning but those about files under /opt; appstreamcli validate on its AppStream record;
# desktop-file-validate on its desktop entry), then installs it on a clean Debian 12 and checks
# that the installed program answers: a minimal bookworm system made by debootstrap (or a copy
# of one given), then
# `apt install ./kestrova_<version>_amd64.deb` inside it, then `kestrova --version`, the
# library links, a script that deals and writes PBN, HTML and PDF with no display, and the
# desktop entry's command. Needs root and Debian's mirror.
#
#   scripts/check-deb.sh [DEB] [CLEAN-ROOT]
#     DEB         default: the newest build/kestrova_*_amd64.deb (make it with
#                 `cd build && cpack -G DEB`)
#     CLEAN-ROOT  a debootstrapped bookworm folder to copy; default: made afresh
set -euo pipefail
cd "$(dirname "$0")/.."

deb=${1:-$(ls -t build/kestrova_*_amd64.deb 2>/dev/null | head -n 1)}
[ -f "$deb" ] || { echo "no package: run 'cd build && cpack -G DEB' first" >&2; exit 2; }
clean=${2:-}

work=$(mktemp -d /var/tmp/kestrova-deb.XXXXXX)
root=$work/root
cleanup() {
    for m in dev/pts dev proc; do
        mountpoint -q "$root/$m" && umount -l "$root/$m"
    done
    rm -rf "$work"
}
trap cleanup EXIT

echo "== lintian --pedantic"
for tool in lintian appstreamcli desktop-file-validate; do
    command -v "$tool" >/dev/null || apt-get install -y lintian appstream desktop-file-utils >/dev/null
done
# The program folder lives under /opt by design; lintian's tags about that are expected.
lintian --pedantic --tag-display-limit 0 "$deb" >"$work/lintian.log" 2>&1 || true
cat "$work/lintian.log"
if grep -E '^(E|W): ' "$work/lintian.log" | grep -vE ' (dir-or-file-in-opt|file-in-unusual-dir)( |$)'; then
    echo "lintian reports errors or warnings beyond those about /opt" >&2
    exit 1
fi

echo "== the AppStream record and the desktop entry"
contents=$work/contents
dpkg-deb -x "$deb" "$contents"
appstreamcli validate --no-net --pedantic "$contents"/usr/share/metainfo/*.metainfo.xml
desktop-file-validate "$contents/usr/share/applications/kestrova.desktop"
for size in 16 24 32 48 64 128 256; do
    [ -s "$contents/usr/share/icons/hicolor/${size}x${size}/apps/kestrova.png" ] ||
        { echo "no ${size}x${size} icon" >&2; exit 1; }
done

if [ -n "$clean" ]; then
    cp -a "$clean" "$root"
else
    command -v debootstrap >/dev/null || apt-get install -y debootstrap >/dev/null
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian >/dev/null
fi
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"
mount --bind /dev/pts "$root/dev/pts"
cp /etc/resolv.conf "$root/etc/resolv.conf"
cp "$deb" "$root/tmp/"
name=$(basename "$deb")

in_root() { chroot "$root" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root "$@"; }

echo "== installing $name on a clean Debian 12"
in_root apt-get update -qq
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "/tmp/$name" >"$work/apt.log" 2>&1 ||
    { tail -n 30 "$work/apt.log"; exit 1; }

echo "== kestrova --version"
version=$(in_root kestrova --version)
echo "$version"
[[ "$version" == *"0."* ]] || { echo "unexpected version answer" >&2; exit 1; }
echo "== kestrova-verify --version, from the PATH"
verify_version=$(in_root kestrova-verify --version)
[ "$verify_version" = "$version" ] || { echo "kestrova-verify says '$verify_version'" >&2; exit 1; }

echo "== the libraries the program loads by path"
for lib in "$root"/opt/kestrova/dll/*; do
    [ -e "$lib" ] || { echo "$(basename "$lib") points at nothing" >&2; exit 1; }
    echo "$(basename "$lib") -> $(readlink -f "$lib" | sed "s|^$root||")"
done

echo "== the program's plugins find their libraries"
for plugin in libkestrova_camera.so libkestrova_microphone.so libkestrova_web.so; do
    [ -f "$root/opt/kestrova/dll/$plugin" ] || { echo "$plugin is not installed" >&2; exit 1; }
    if in_root ldd "/opt/kestrova/dll/$plugin" | grep "not found"; then
        echo "$plugin lacks a library" >&2
        exit 1
    fi
done

echo "== a night's boards by script with no display, as an unprivileged user"
in_root useradd -m organiser
home=$root/home/organiser
# An entropy file for 4 boards: a block header, then 3 words of random bytes per board.
{
    echo 4
    od -An -tu4 -N48 -v /dev/urandom | tr -s ' \n' ' '
    echo
} >"$home/night.ksve"
cat >"$home/night.kss" <<'SCRIPT'
SetVerbose(1)
SetNumberOfBoards(4)
SetEntropySource("night.ksve")
GetEntropy()
MakeDeals()
SetWriteFiles("PBN", "HTML", "PDF")
SaveDeals("night.ksv")
WriteFiles()
SCRIPT
in_root chown -R organiser: /home/organiser
in_root su organiser -c 'd=$(mktemp -d) && cd ~ && XDG_RUNTIME_DIR=$d kestrova --run-script night.kss'
for f in night.ksv night.pbn night.html night.pdf; do
    [ -s "$home/$f" ] || { echo "the script wrote no $f" >&2; exit 1; }
done
[ "$(grep -c '^\[Board ' "$home/night.pbn")" = 4 ] || { echo "night.pbn does not hold 4 boards" >&2; exit 1; }
[ "$(head -c 5 "$home/night.pdf")" = "%PDF-" ] || { echo "night.pdf is not a PDF" >&2; exit 1; }
ls -l "$home"

echo "== the desktop entry"
exec_line=$(grep '^Exec=' "$root/usr/share/applications/kestrova.desktop")
echo "$exec_line"
program=${exec_line#Exec=}
program=${program%% *}
[ -x "$root$program" ] || { echo "the desktop entry's program $program is missing" >&2; exit 1; }
# Started as the menu starts it, with no screen here: still running after a few seconds (the
# window is up) is success; `timeout` ends it with 124.
set +e
in_root su organiser -c "d=\$(mktemp -d) && cd ~ && XDG_RUNTIME_DIR=\$d QT_QPA_PLATFORM=offscreen timeout 5 $program"
started=$?
set -e
[ "$started" = 124 ] || { echo "the program from the desktop entry ended with $started" >&2; exit 1; }
echo "started from the desktop entry and kept running"
echo "== the package installs and answers"
