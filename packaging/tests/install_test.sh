#!/usr/bin/env bash
# Installs the build twice and checks the installed trees: staged under
# DESTDIR (as for a package) exactly the expected files arrive; into a live
# prefix (as a user installs into ~/.local) the desktop's caches are updated
# too, and a file manager then knows model files, with or without their
# extension, and opens them with Mivo. From there: the programs find nothing
# in the build folder, MivoEval evaluates the example, Mivo starts and opens
# it, the desktop entry, the MIME type and the software-centre metadata pass
# their tools, the icons have their sizes and the manual pages render
# without warnings.
#
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR with-desktop|without-desktop SIZE...
set -euo pipefail

cmake=$1 build=$2 source=$3 desktop=$4
shift 4
sizes=("$@")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# What the programs started here keep in the temporary folder goes too.
export TMPDIR=$work
prefix=$work/prefix
source "$source/packaging/tests/checks.sh"
source "$source/packaging/tests/file_manager_view.sh"

install_into() {
  "$@" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    echo "FAILED: $*" >&2
    exit 1
  }
  if grep -q 'CMake Warning' "$work/install.log"; then
    fail "the installation warned: $(cat "$work/install.log")"
  fi
}

# --- the installed files: these and nothing else -----------------------------------
expected=(bin/MivoEval share/man/man1/MivoEval.1.gz share/doc/mivo/copyright share/doc/mivo/changelog.gz)
if [ "$desktop" = with-desktop ]; then
  expected+=(bin/Mivo share/man/man1/Mivo.1.gz share/applications/Mivo.desktop share/mime/packages/mivo.xml
             share/metainfo/invalid.mivo.Mivo.metainfo.xml share/icons/hicolor/scalable/apps/mivo.svg)
  for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/mivo.png")
  done
fi
installed_files() {
  (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort)
}

# Staged for a package: the files alone, no cache of the desktop's.
stage=$work/stage
DESTDIR=$stage install_into "$cmake" --install "$build" --prefix /usr
diff <(printf '%s\n' "${expected[@]}" | sort) <(installed_files "$stage/usr") \
  || fail "the staged files differ from the expected list (< expected, > installed)"

# Into a live prefix: the same files, and where the desktop is installed the
# MIME database and the desktop entries' cache built from them.
install_into "$cmake" --install "$build" --prefix "$prefix"
caches=()
if [ "$desktop" = with-desktop ]; then
  have update-mime-database && caches+=(share/mime/mime.cache)
  have update-desktop-database && caches+=(share/applications/mimeinfo.cache)
fi
diff <(printf '%s\n' "${expected[@]}" | sort) \
     <(installed_files "$prefix" | grep -v -e '^share/mime/[^p]' -e '^share/applications/mimeinfo.cache$') \
  || fail "the installed files differ from the expected list (< expected, > installed)"
for cache in "${caches[@]}"; do
  [ -s "$prefix/$cache" ] || fail "installing into a prefix did not write $cache"
done

# --- the programs run from the prefix, not from the build folder -------------------
for program in "$prefix"/bin/*; do
  if readelf -d "$program" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "$(basename "$program") looks for libraries in the build folder"
  fi
done

# The run happens in a folder of its own with copies of the example.
run=$work/run
mkdir -p "$run"
cp "$source/examples/apartment.mvo" "$source/examples/apartment-options.tab" "$run/"

if (cd "$run" && "$prefix/bin/MivoEval" apartment.mvo apartment-options.tab results.tab >"$work/eval.out" 2>"$work/eval.err"); then
  diff "$source/packaging/tests/apartment-results.tab" "$run/results.tab" \
    || fail "the installed MivoEval wrote other results for the example"
else
  fail "the installed MivoEval failed on the example: $(cat "$work/eval.err")"
fi

if [ "$desktop" = with-desktop ]; then
  # Mivo opens the example, prints its window's caption and quits.
  caption=$(cd "$run" && env -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen MIVO_QUIT_AFTER_OPEN=1 \
              timeout 120 "$prefix/bin/Mivo" apartment.mvo 2>"$work/mivo.err") \
    || fail "the installed Mivo did not start and quit: $(cat "$work/mivo.err")"
  [ "$caption" = "Apartment [apartment.mvo]" ] \
    || fail "the installed Mivo showed the caption \"$caption\" instead of the example's"

  # --- desktop entry, MIME type, icons ---------------------------------------------
  if have desktop-file-validate; then
    desktop-file-validate "$prefix/share/applications/Mivo.desktop" || fail "Mivo.desktop does not validate"
  fi
  if have xmllint; then
    xmllint --noout "$prefix/share/mime/packages/mivo.xml" || fail "mivo.xml is not well-formed"
    xmllint --noout "$prefix/share/icons/hicolor/scalable/apps/mivo.svg" || fail "mivo.svg is not well-formed"
  fi
  # The MIME database built at installation knows model files by their
  # name, by their first element and by their first bytes; a file manager
  # reading the prefix as the user's own data sees them so.
  if have update-mime-database; then
    grep -qx '50:application/x-mivo-model:\*\.mvo' "$prefix/share/mime/globs2" \
      || fail "the MIME database does not know *.mvo"
    grep -q '^ Mivo application/x-mivo-model$' "$prefix/share/mime/XMLnamespaces" \
      || fail "the MIME database does not know the root element Mivo"
    if have update-desktop-database; then
      check_file_manager_view "$prefix/share" /usr/share "$prefix/bin" "$source" "the user prefix"
    fi
  fi
  if have appstreamcli; then
    appstreamcli validate --no-net "$prefix/share/metainfo/invalid.mivo.Mivo.metainfo.xml" >"$work/appstream.log" 2>&1 \
      || fail "the software-centre metadata does not validate: $(cat "$work/appstream.log")"
  fi
  if have file; then
    for size in "${sizes[@]}"; do
      icon=$prefix/share/icons/hicolor/${size}x${size}/apps/mivo.png
      file -b "$icon" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" \
        || fail "the ${size}x${size} icon is $(file -b "$icon")"
    done
  fi
fi

# --- the manual pages ---------------------------------------------------------------
if have man; then
  pages=(MivoEval)
  [ "$desktop" = with-desktop ] && pages+=(Mivo)
  for name in "${pages[@]}"; do
    page=$prefix/share/man/man1/$name.1.gz
    warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man could not render $name(1)"
    [ -z "$warnings" ] || fail "$name(1) renders with warnings: $warnings"
    MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | grep '^EXIT STATUS' >/dev/null \
      || fail "$name(1) has no exit status section"
  done
  # `man Mivo` finds the page in the prefix.
  if [ "$desktop" = with-desktop ]; then
    MANPATH=$prefix/share/man MANWIDTH=80 LC_ALL=C.UTF-8 man Mivo 2>/dev/null | grep -- '--version' >/dev/null \
      || fail "man Mivo does not show Mivo(1) from the prefix"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "The installed tree is complete and works."
