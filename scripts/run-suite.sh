#!/bin/sh
# The main job: installs what is missing, builds the suite for this machine's
# C library and runs every program, printing each verdict and a summary.
# Extra arguments go to the runner (for example --json report.json).
# Only the programs and the runner are built: the project's own checks are
# scripts/test.sh's.
set -eu
cd "$(dirname "$0")/.."

scripts/setup.sh host tools
scripts/mqueue-fs.sh
cmake --preset host >/dev/null
cmake --build --preset host --target suite posixrt
exec build/host/tools/posixrt/posixrt run "$@"
