#!/usr/bin/env bash
# Where a duplicate finder spends its processor time: samples with perf (user
# and kernel), each sorted by the system call it sits in or by the user-space
# function it was taken in. Works for kestrine-cli and its peers alike.
# Usage: bench/profile.sh LABEL COMMAND [ARGS...]
#   e.g. bench/profile.sh crc build-release/kestrine-cli --algorithm crc /usr
set -euo pipefail
LABEL=${1:?usage: $0 LABEL COMMAND [ARGS...]}
shift
[ $# -gt 0 ] || { echo "usage: $0 LABEL COMMAND [ARGS...]" >&2; exit 2; }
if ! command -v perf >/dev/null 2>&1; then
    echo "  profile: perf is not installed (Debian package linux-perf); skipped"
    exit 0
fi
DATA=$(mktemp /tmp/kestrine-perf-XXXXXX)
trap 'rm -f "$DATA"' EXIT
perf record -q -g -F 2000 -o "$DATA" "$@" >/dev/null 2>&1 || {
    echo "  profile: perf record failed (perf_event_paranoid?); skipped"
    exit 0
}
perf script -i "$DATA" -F ip,sym,dso 2>/dev/null | perl -e '
    my %n; my $total = 0; my @frames;
    sub syscall_class {
        my ($s) = @_;
        return "reading file contents" if $s =~ /^(read|pread64|readv)$/;
        return "stat" if $s =~ /^(newfstatat|fstat|statx|access|faccessat2?)$/;
        return "open, close" if $s =~ /^(openat|open|close|fcntl|lseek)$/;
        return "fadvise" if $s =~ /^fadvise64$/;
        return "listing folders" if $s =~ /^(getdents64|statfs|fstatfs)$/;
        return "memory (kernel)" if $s =~ /^(brk|mmap|munmap|mremap|exit_group)$/;
        return "output" if $s =~ /^(write|writev)$/;
        return "other system calls";
    }
    sub user_class {
        my ($f) = @_;
        return "hashing: CRC-32" if $f =~ /crc32/;
        return "hashing: byte sum" if $f =~ /SumAndCrcPass/;
        return "hashing: MD5" if $f =~ /md5|MD5|EVP_|ossl_/;
        return "hashing: jdupes/fdupes" if $f =~ /xxh|XXH|jody_block_hash|md5_process|get_crc|hash/i;
        return "comparing bytes" if $f =~ /memcmp|bcmp/;
        return "memory allocation" if $f =~ /malloc|free|_int_|realloc|operator new|operator delete|unlink_chunk|consolidate/;
        return "sorting and comparing" if $f =~ /Compare|sort|merge|__insertion|__adjust/;
        return "text and path conversion" if $f =~ /wxMBConv|wxString|FileName|utf8|wcs|mbs|wxUniChar|Untyped|basic_string|strlen|mem(cpy|move)/;
        return "other user code";
    }
    sub flush {
        return unless @frames;
        my $class;
        my ($sys) = map { /__(?:x64|do)_sys_(\w+)/ ? $1 : () } @frames;
        if (defined $sys) { $class = syscall_class($sys); }
        elsif ($frames[0] =~ /^\s*ffffffff/) {
            # Kernel, but not inside a named system call: entry and exit of a
            # call (named by the user-space stub below it), or a page fault.
            my ($stub) = map { !/^\s*ffffffff/ && /^\s*[0-9a-f]+\s+(\S+)/ ? $1 : () } @frames;
            if (grep { /page_fault/ } @frames) { $class = "memory (kernel)"; }
            elsif (defined $stub && $stub =~ /^(read|__libc_read)/) { $class = "reading file contents"; }
            elsif (defined $stub && $stub =~ /stat|access/) { $class = "stat"; }
            elsif (defined $stub && $stub =~ /fadvise/) { $class = "fadvise"; }
            elsif (defined $stub && $stub =~ /open|close|fcntl|lseek/) { $class = "open, close"; }
            elsif (defined $stub && $stub =~ /getdents|readdir/) { $class = "listing folders"; }
            else { $class = "other kernel (entry, interrupts)"; }
        }
        else {
            my ($f) = $frames[0] =~ /^\s*[0-9a-f]+\s+(\S+)/;
            $f //= "?";
            # Libraries without symbols are known by their file.
            $f = "md5 (libcrypto)" if $frames[0] =~ /libcrypto/;
            $f = "crc32 (libz)" if $frames[0] =~ /libz\.so/;
            if ($f =~ /^(read|__GI___libc_read)$/) { $class = "reading file contents"; }
            elsif ($f =~ /stat|access/) { $class = "stat"; }
            elsif ($f =~ /fadvise/) { $class = "fadvise"; }
            elsif ($f =~ /open|close|fcntl|lseek/) { $class = "open, close"; }
            elsif ($f =~ /getdents|readdir/) { $class = "listing folders"; }
            else { $class = user_class($f); }
        }
        $n{$class}++; $total++; @frames = ();
    }
    while (<STDIN>) { if (/^\s*$/) { flush(); } else { push @frames, $_; } }
    flush();
    printf "  profile (%s, %d samples):", $ARGV[0], $total;
    for my $c (sort { $n{$b} <=> $n{$a} } keys %n) { printf " %s %.0f%%;", $c, 100 * $n{$c} / $total; }
    print "\n";
' "$LABEL"
