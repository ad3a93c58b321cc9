# What a file manager concludes about model files once Mivo is installed,
# as GIO sees it: a model named *.mvo and a model under another name (found
# by its first bytes) have the model type, other XML stays XML, and Mivo is
# the default program for models. Sourced by the install and package tests,
# after checks.sh (fail() and have()).
#
#   check_file_manager_view DATA_HOME DATA_DIRS BIN_DIR SOURCE_DIR WHERE
#
# DATA_HOME and DATA_DIRS stand for XDG_DATA_HOME and XDG_DATA_DIRS (the
# user's and the system's data), BIN_DIR holds the installed programs (GIO
# lists a program only where its desktop entry's command is on the PATH),
# WHERE names the installation in messages.
check_file_manager_view() {
  local data_home=$1 data_dirs=$2 bin_dir=$3 source=$4 where=$5
  have gio || return 0
  local files
  files=$(mktemp -d)
  cp "$source/examples/apartment.mvo" "$files/apartment.mvo"
  cp "$source/examples/apartment.mvo" "$files/Apartment choice ä"
  printf '<?xml version="1.0" encoding="UTF-8"?>\n<Other><Mivo/></Other>\n' >"$files/other"

  local name expected type
  for name in apartment.mvo "Apartment choice ä" other; do
    expected=application/x-mivo-model
    [ "$name" = other ] && expected=application/xml
    type=$(XDG_DATA_HOME=$data_home XDG_DATA_DIRS=$data_dirs GIO_USE_VFS=local \
             gio info -a standard::content-type "$files/$name" 2>/dev/null |
           sed -n 's/^ *standard::content-type: //p')
    [ "$type" = "$expected" ] || fail "$where: GIO takes \"$name\" for \"$type\", not $expected"
  done
  local default
  default=$(PATH=$bin_dir:$PATH XDG_DATA_HOME=$data_home XDG_DATA_DIRS=$data_dirs \
              gio mime application/x-mivo-model 2>/dev/null | sed -n 1p)
  case $default in
    *": Mivo.desktop") ;;
    *) fail "$where: the default program for models is not Mivo: $default" ;;
  esac
  rm -rf "$files"
}
