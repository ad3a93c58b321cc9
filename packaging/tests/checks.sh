# What the install and package tests share: fail() records a failed check
# and goes on (the test ends with the count in $failures), have() answers
# whether a tool is installed and reports a check left out where it is not
# (the project's setup installs every one of them).
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

have() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "skipped: $1 is not installed" >&2
  return 1
}
