#!/usr/bin/env bash
# Fails when a C++ file of src/, tests/ or bench/ differs from .clang-format.
# Fix with: clang-format -i <file> (event tables are fenced off by hand).
set -euo pipefail
cd "$(dirname "$0")/.."
# The style is that of clang-format 14; other versions break some lines differently.
CLANG_FORMAT=${CLANG_FORMAT:-$(command -v clang-format-14 || echo clang-format)}
git ls-files -z --cached --others --exclude-standard -- 'src/*.cpp' 'src/*.h' 'tests/*.cpp' 'tests/*.h' 'bench/*.cpp' 'bench/*.h' |
    xargs -0 -r "$CLANG_FORMAT" --dry-run -Werror
echo "clang-format: every C++ file is formatted"
