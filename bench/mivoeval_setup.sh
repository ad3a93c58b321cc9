# What the MivoEval timings share, sourced with $build set: mawk for the
# split pass they time beside MivoEval, MivoEval built in $build, and
# $exe and $data (the folder of the generated option files) set.
if ! command -v mawk >/dev/null; then
  echo "Installing mawk for the split pass ..."
  if [ "$(id -u)" -eq 0 ]; then apt-get install -y mawk >/dev/null; else sudo apt-get install -y mawk >/dev/null; fi
fi
if [ ! -f "$build/build.ninja" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" --target MivoEval >/dev/null
exe=$build/evaluator/MivoEval
data=$build/bench
