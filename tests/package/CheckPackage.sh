#!/usr/bin/env bash
# Makes the Debian package from a build folder (cpack, into a temporary
# folder) and checks it: the files it installs, its dependencies, the desktop
# entry and AppStream metainfo (where desktop-file-validate and appstreamcli
# are installed), lintian with no errors (where lintian is installed), and
# kvindo's bash completion (where bash-completion is installed).
# Usage: CheckPackage.sh BUILD_FOLDER
set -euo pipefail
build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "CheckPackage: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$work/out" > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log" >&2; fail "cpack failed"; }
deb=("$work"/out/kvindo-demo_*_amd64.deb)
[[ -f ${deb[0]} ]] || fail "no kvindo-demo_VERSION_amd64.deb in $work/out"

dpkg-deb -c "${deb[0]}" | awk '{print $6}' | sed 's|^\./|/|' > "$work/files"
for path in /usr/bin/kvindo /usr/bin/kvindo-demo /usr/share/applications/kvindo-demo.desktop \
  /usr/share/icons/hicolor/16x16/apps/kvindo-demo.png /usr/share/icons/hicolor/48x48/apps/kvindo-demo.png \
  /usr/share/icons/hicolor/256x256/apps/kvindo-demo.png /usr/share/metainfo/org.example.KvindoDemo.metainfo.xml \
  /usr/share/man/man1/kvindo.1.gz /usr/share/man/man1/kvindo-demo.1.gz /usr/share/bash-completion/completions/kvindo \
  /usr/share/doc/kvindo-demo/copyright /usr/share/doc/kvindo-demo/changelog.gz; do
  grep -qx "$path" "$work/files" || fail "the package lacks $path"
done
if grep -v -e '^/usr/' -e '^/$' "$work/files" | grep -q .; then
  fail "the package installs outside /usr: $(grep -v '^/usr/' "$work/files" | head -3)"
fi

depends="$(dpkg-deb -f "${deb[0]}" Depends)"
for needed in libqt6widgets6 libtesseract5 libsane1 tesseract-ocr-eng tesseract-ocr-rus qt6-qpa-plugins fonts-urw-base35; do
  [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done
[[ "$(dpkg-deb -f "${deb[0]}" Package)" == kvindo-demo ]] || fail "the package is not named kvindo-demo"

dpkg-deb -x "${deb[0]}" "$work/root"
if command -v desktop-file-validate > /dev/null; then
  desktop-file-validate "$work/root/usr/share/applications/kvindo-demo.desktop" || fail "the desktop entry does not validate"
fi
if command -v appstreamcli > /dev/null; then
  appstreamcli validate --no-net "$work/root/usr/share/metainfo/org.example.KvindoDemo.metainfo.xml" \
    || fail "the metainfo does not validate"
fi
if command -v lintian > /dev/null; then
  # Errors fail; warnings and notes are shown.
  lintian --fail-on error "${deb[0]}" || fail "lintian found errors"
fi
zcat "$work/root/usr/share/man/man1/kvindo.1.gz" | grep -q 'files\\-from' || fail "the man page of kvindo lacks --files-from"

if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  # shellcheck disable=SC1091
  source /usr/share/bash-completion/bash_completion
  # shellcheck disable=SC1090
  source "$work/root/usr/share/bash-completion/completions/kvindo"
  complete_words() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _kvindo kvindo "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    echo "${COMPREPLY[*]}"
  }
  [[ "$(complete_words kvindo t)" == totals ]] || fail "kvindo t does not complete to totals: $(complete_words kvindo t)"
  [[ "$(complete_words kvindo batch --fi)" == --files-from ]] || fail "batch --fi: $(complete_words kvindo batch --fi)"
  [[ "$(complete_words kvindo totals --)" == "--json --help" ]] || fail "totals --: $(complete_words kvindo totals --)"
  [[ "$(complete_words kvindo scan --mode c)" == color ]] || fail "scan --mode c: $(complete_words kvindo scan --mode c)"
fi
echo "CheckPackage: ${deb[0]##*/} holds its $(wc -l < "$work/files") paths and passes its checks"
