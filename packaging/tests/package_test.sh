#!/usr/bin/env bash
# Makes the Debian package of the build in a folder of its own and checks it
# as a packager and a file manager would: lintian finds no error and no
# warning (pedantic checks included), the copyright file is machine-readable,
# the changelog names the package's version, the fonts recommended are
# outline fonts, the software-centre metadata
# validates, the package holds no cache of the desktop's and no path of the
# build machine, and once its files are in place (with the MIME database
# built, as the package's triggers do) a file manager knows model files with
# and without their extension and opens them with Mivo.
#
#   package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

build=$(cd "$1" && pwd) source=$(cd "$2" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What the tools run here keep in the temporary folder goes too.
export TMPDIR=$work
source "$source/packaging/tests/checks.sh"
source "$source/packaging/tests/file_manager_view.sh"

if ! have cpack || ! have dpkg-deb; then exit 0; fi
cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  echo "FAILED: cpack" >&2
  exit 1
}
deb=$(ls "$work"/package/mivo_*.deb)
version=$(dpkg-deb -f "$deb" Version)

# The fonts recommended are outline fonts a PDF viewer can draw.
recommends=$(dpkg-deb -f "$deb" Recommends)
for font in fonts-symbola fonts-hanazono fonts-noto-core; do
  [[ ", $recommends," == *", $font,"* ]] || fail "the package does not recommend $font: $recommends"
done
[[ $recommends != *emoji* ]] || fail "the package recommends a colour emoji font: $recommends"

# --- lintian ------------------------------------------------------------------------
if have lintian; then
  lintian --pedantic "$deb" >"$work/lintian.log" 2>/dev/null || true
  if grep -E '^[EW]: ' "$work/lintian.log"; then
    fail "lintian reports errors or warnings"
  fi
fi

# --- what the package holds ---------------------------------------------------------
root=$work/root
dpkg-deb -x "$deb" "$root"
doc=$root/usr/share/doc/mivo
head -n 1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' \
  || fail "the copyright file is not machine-readable"
cmp -s "$doc/copyright" "$source/COPYRIGHT" || fail "the packaged copyright differs from COPYRIGHT"
gzip -dc "$doc/changelog.gz" | sed -n 1p | grep -q "^mivo ($version) " \
  || fail "the changelog's latest entry is not version $version"

if dpkg-deb -c "$deb" | grep -E 'share/mime/[^p]|mimeinfo\.cache'; then
  fail "the package holds caches that its triggers build"
fi
for program in "$root"/usr/bin/*; do
  for folder in "$source" "$build"; do
    if grep -qaF "$folder" "$program"; then
      fail "$(basename "$program") holds the path $folder"
    fi
  done
done

if have appstreamcli; then
  appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.log" 2>&1 \
    || fail "the software-centre metadata does not validate: $(cat "$work/appstream.log")"
fi

# --- the file manager's view once the package is installed ----------------------------
# The package's files are the system's data here; the user's own is empty.
if have update-mime-database && have update-desktop-database; then
  update-mime-database "$root/usr/share/mime" >/dev/null
  update-desktop-database "$root/usr/share/applications"
  mkdir -p "$work/home"
  check_file_manager_view "$work/home" "$root/usr/share:/usr/share" "$root/usr/bin" "$source" "the package"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "The package is clean and its files work."
