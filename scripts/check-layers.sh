#!/usr/bin/env bash
# Lists every include in src/ that reaches a folder its own folder may not use
# (the build enforces the same order through each library's include path):
#   engine <- wxext <- view, dialogs, platform <- fileops <- frame <- app
#   engine <- cli
# Prints the offending lines and exits 1 if there are any.
set -euo pipefail
cd "$(dirname "$0")/../src"
declare -A sees=(
    [engine]="engine"
    [wxext]="engine wxext"
    [view]="engine wxext view"
    [dialogs]="engine wxext dialogs"
    [platform]="engine wxext platform"
    [fileops]="engine wxext view dialogs platform fileops"
    [frame]="engine wxext view dialogs platform fileops frame"
    [app]="engine wxext view dialogs platform fileops frame app"
    [cli]="engine cli"
)
bad=0
for folder in "${!sees[@]}"; do
    allowed=$(echo "${sees[$folder]}" | tr ' ' '|')
    while IFS= read -r line; do
        echo "$line"
        bad=1
    done < <(grep -HnE '^\s*#\s*include\s*"[a-z]+/' "$folder"/*.cpp "$folder"/*.h 2>/dev/null |
        grep -vE "#\s*include\s*\"($allowed)/" || true)
done
if [ "$bad" = 0 ]; then
    echo "no include reaches a higher layer"
fi
exit $bad
