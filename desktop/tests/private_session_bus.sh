#!/usr/bin/env bash
# Runs a command on a session bus of its own with a runtime folder of its own. The accessibility
# bus that the session bus starts puts its socket in the runtime folder (in ~/.cache without
# one), so two such tests side by side would otherwise take over each other's accessibility bus.
set -euo pipefail
runtime_dir=$(mktemp -d -t vellora-session-XXXXXX)
trap 'rm -rf "$runtime_dir"' EXIT
XDG_RUNTIME_DIR=$runtime_dir dbus-run-session -- "$@"
