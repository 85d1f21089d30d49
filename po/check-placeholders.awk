# Reads a .po file: the translation of each entry must carry the same
# <PLACEHOLDERS> and %-specifiers as its original. Prints each mismatch and
# exits with 1 when there is one.
function unquote(s) { sub(/^[^"]*"/, "", s); sub(/"[ \t]*$/, "", s); return s }
function tokens(s,    out, n, i, t, list) {
    n = 0
    while (match(s, /<[A-Za-z_]+>|%[-+ #0-9.]*[hlLqjzt]*[diouxXeEfgGcsp%]/)) {
        list[++n] = substr(s, RSTART, RLENGTH)
        s = substr(s, RSTART + RLENGTH)
    }
    # sort the few tokens so that a translation may reorder placeholders
    for (i = 2; i <= n; i++) { t = list[i]; j = i - 1; while (j > 0 && list[j] > t) { list[j + 1] = list[j]; j-- } list[j + 1] = t }
    out = ""
    for (i = 1; i <= n; i++) out = out " " list[i]
    return out
}
function check() {
    if (id != "" && str != "" && tokens(id) != tokens(str)) {
        printf "placeholders differ in the translation of \"%s\":\n  original:%s\n  translation:%s\n", id, tokens(id), tokens(str)
        bad = 1
    }
    id = ""; str = ""; field = ""
}
/^msgid / { check(); field = "id"; id = unquote($0); next }
/^msgid_plural / { field = "plural"; next }
/^msgstr\[[1-9]/ { field = "skip"; next }
/^msgstr/ { field = "str"; str = str unquote($0); next }
/^"/ { if (field == "id") id = id unquote($0); else if (field == "str") str = str unquote($0); next }
END { check(); exit bad }
