#!/usr/bin/env bash
# Installs the build into a fresh folder and checks the installed tree from
# there: exactly the expected files arrive, the programs find nothing in the
# build folder, MivoEval evaluates the example, Mivo starts and opens it, the
# desktop entry and the MIME type pass their tools, the icons have their
# sizes and the manual page renders without warnings.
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
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# A check whose tool is missing here is reported and left out; the project's
# setup installs every one of them.
have() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "skipped: $1 is not installed" >&2
  return 1
}

"$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" || {
  cat "$work/install.log" >&2
  echo "FAILED: cmake --install" >&2
  exit 1
}

# --- the installed files: these and nothing else -----------------------------------
expected=(bin/MivoEval share/man/man1/MivoEval.1.gz)
if [ "$desktop" = with-desktop ]; then
  expected+=(bin/Mivo share/applications/Mivo.desktop share/mime/packages/mivo.xml
             share/icons/hicolor/scalable/apps/mivo.svg)
  for size in "${sizes[@]}"; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/mivo.png")
  done
fi
diff <(printf '%s\n' "${expected[@]}" | sort) <(cd "$prefix" && find . -type f -o -type l | sed 's|^\./||' | sort) \
  || fail "the installed files differ from the expected list (< expected, > installed)"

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
  # The MIME database built from the installed type knows model files by
  # their name and by their first element.
  if have update-mime-database; then
    if XDG_DATA_DIRS=$prefix/share XDG_DATA_HOME=$prefix/share update-mime-database "$prefix/share/mime" 2>"$work/mime.err" && [ ! -s "$work/mime.err" ]; then
      grep -qx '50:application/x-mivo-model:\*\.mvo' "$prefix/share/mime/globs2" \
        || fail "the MIME database does not know *.mvo"
      grep -q '^ Mivo application/x-mivo-model$' "$prefix/share/mime/XMLnamespaces" \
        || fail "the MIME database does not know the root element Mivo"
    else
      fail "update-mime-database rejected mivo.xml: $(cat "$work/mime.err")"
    fi
  fi
  if have file; then
    for size in "${sizes[@]}"; do
      icon=$prefix/share/icons/hicolor/${size}x${size}/apps/mivo.png
      file -b "$icon" | grep -q "^PNG image data, $size x $size, 8-bit/color RGBA" \
        || fail "the ${size}x${size} icon is $(file -b "$icon")"
    done
  fi
fi

# --- the manual page ----------------------------------------------------------------
if have man; then
  page=$prefix/share/man/man1/MivoEval.1.gz
  warnings=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" 2>&1 >/dev/null) || fail "man could not render the manual page"
  [ -z "$warnings" ] || fail "the manual page renders with warnings: $warnings"
  MANWIDTH=80 LC_ALL=C.UTF-8 man -l "$page" 2>/dev/null | grep -q '^EXIT STATUS' \
    || fail "the manual page has no exit status section"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "The installed tree is complete and works."
