#!/usr/bin/env bash
# Sets up, builds the VST3 plug-in and the standalone program in Release, installs the plug-in
# into ~/.vst3 and starts the standalone program.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build"

"$root/tools/setup.sh"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target Quillbeat_VST3 Quillbeat_Standalone

artefacts="$build/Quillbeat_artefacts/Release"
mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Quillbeat.vst3"
cp -R "$artefacts/VST3/Quillbeat.vst3" "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Quillbeat.vst3"

exec "$artefacts/Standalone/Quillbeat"
