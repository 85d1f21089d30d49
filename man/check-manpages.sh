#!/usr/bin/env bash
# Checks the manual pages built into MAN_DIR:
#   - groff (all warnings on) and man-db render each page without a warning;
#   - every option that a program's --help lists appears in its page, so an
#     option added to --help without documentation fails here.
# Usage: check-manpages.sh MAN_DIR PAGE[=PROGRAM]...
# (a PAGE without a PROGRAM is only rendered)
set -uo pipefail
man_dir=$1
shift

failures=0
fail() {
    printf 'FAIL: %s\n' "$*"
    failures=$((failures + 1))
}

# The option names of a --help text: on each line that starts with blanks and
# a dash, the words before the gap that separates the options from their
# description ("  -m, --mask TEXT    include..." gives -m and --mask).
help_options() {
    sed -n 's/^[[:space:]]\{1,\}\(-[^[:space:]].*\)$/\1/p' |
        sed 's/  .*//' |
        tr ' ,=[]' '\n\n\n\n\n' |
        grep -E '^--?[[:alnum:]][[:alnum:]-]*$' |
        sort -u
}

for arg in "$@"; do
    page=${arg%%=*}
    program=${arg#*=}
    src=$man_dir/$page.1
    [ -f "$src" ] || { fail "$src was not built"; continue; }
    [ -f "$src.gz" ] || fail "$src.gz was not built"
    if [ -f "$src.gz" ] && ! cmp -s "$src" <(gzip -dc "$src.gz"); then
        fail "$src.gz does not hold $src"
    fi

    warnings=$(groff -ww -z -man -Tutf8 "$src" 2>&1)
    [ -z "$warnings" ] || fail "groff -ww warns about $page(1):"$'\n'"$warnings"
    warnings=$(MANROFFSEQ='' man --warnings -E UTF-8 -l "$src" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man --warnings warns about $page(1):"$'\n'"$warnings"

    if [ "$arg" = "$page" ]; then
        echo "$page(1): rendering checked"
        continue
    fi

    # The page as a reader sees it, in lines long enough that no option is
    # broken or hyphenated.
    text=$(groff -man -Tascii -P-cbou -rLL=400n -rHY=0 "$src" 2>/dev/null)
    help=$("$program" --help 2>&1) || fail "$page --help failed: $help"
    options=$(printf '%s\n' "$help" | help_options)
    [ -n "$options" ] || fail "no options found in the output of $page --help"
    count=0
    for option in $options; do
        count=$((count + 1))
        # A here-string, not a pipe: grep -q stops reading at the first match,
        # and under pipefail the writer's SIGPIPE would count as "not found".
        if ! grep -qE -- "(^|[^[:alnum:]-])$option([^[:alnum:]-]|\$)" <<<"$text"; then
            fail "$page(1) does not document $option"
        fi
    done
    echo "$page(1): rendering checked; $count options of --help checked:" $options
done

if [ "$failures" -ne 0 ]; then
    echo "$failures manual page check(s) failed"
    exit 1
fi
