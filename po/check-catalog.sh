#!/bin/sh
# Checks a translation against the texts of the current sources: every text has
# a translation (none missing, none fuzzy), and each translation keeps the
# placeholders in angle brackets and the format specifiers of its original.
# Usage: check-catalog.sh TOP_DIR SOURCE_LIST PO_FILE XGETTEXT [XGETTEXT_ARGS...]
set -eu
top=$1 list=$2 po=$3 xgettext=$4
shift 4
here=$(cd "$(dirname "$0")" && pwd)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

cd "$top"
"$xgettext" "$@" --files-from="$list" --output="$tmp/current.pot"

# msgcmp counts an untranslated entry as missing.
if ! msgcmp "$po" "$tmp/current.pot" 2>"$tmp/missing"; then
    echo "texts of the sources without a translation in $po:"
    msgmerge --quiet --no-fuzzy-matching "$po" "$tmp/current.pot" |
        msgattrib --untranslated --no-obsolete --no-wrap | grep '^msgid ' | grep -v '^msgid ""$' || cat "$tmp/missing"
    exit 1
fi

stats=$(LC_ALL=C msgfmt --check --statistics --output-file=/dev/null "$po" 2>&1)
echo "$stats"
case "$stats" in
*fuzzy* | *untranslated*) echo "fuzzy or untranslated entries in $po"; exit 1 ;;
esac

awk -f "$here/check-placeholders.awk" "$po"
echo "every text of the sources is translated"
