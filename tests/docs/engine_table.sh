#!/usr/bin/env bash
# docs/engine.md's subsystem table names every file of engine/ (by its name without
# the suffix, in backticks), so the map of the engine stays true to it.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
table=$(sed -n '/^## Subsystems/,/^## /p' "$root/docs/engine.md")
missing=()
for name in $(find "$root/engine" -type f \( -name '*.cpp' -o -name '*.h' \) -printf '%f\n' | sed 's/\.[^.]*$//' | sort -u); do
  grep -qF "\`$name\`" <<<"$table" || missing+=("$name")
done
[ ${#missing[@]} -eq 0 ] || { echo "docs/engine.md's subsystem table does not name: ${missing[*]}"; exit 1; }
echo "docs/engine.md names every file of engine/"
