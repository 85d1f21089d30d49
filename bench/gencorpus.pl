#!/usr/bin/perl
# Builds one benchmark corpus, the same bytes on every run and machine (Perl's
# own seeded generator). Usage: gencorpus.pl KIND DIR, KIND one of
#   photos: 3000 files of 0.5-8 MB in year/month folders, a third of them
#           copies of the others (2000 originals, 1000 copies)
#   small:  300,000 files of 1 byte to 32 KiB (log-uniform) in a deep tree of
#           6000 folders, a fifth of them copies (240,000 originals, 60,000 copies)
#   fixed:  400 files of exactly 4 MiB, all different
#   rows:   150,000 files of 100 bytes to 4 KiB in 300 folders, 75,000
#           identical pairs (a result list of 150,000 rows)
#   bigpairs:  10 pairs of identical 200 MB files (all 20 of one size)
#   bigmiddle: 10 files of 200 MB that differ only in one byte in the middle
#   sparse:    20,000 sparse files of 64 MiB, all of one size, each with its
#              own first block and nothing else written (80 MB on disk)
# Prints the number of files and bytes written. Refuses to start when the file
# system lacks the room (plus a margin of 2 GiB).
use strict;
use warnings;
use File::Path qw(make_path);
use File::Copy qw(copy);

my ($kind, $dir) = @ARGV;
die "usage: $0 photos|small|fixed|rows|bigpairs|bigmiddle|sparse DIR\n"
    unless $kind && $dir && $kind =~ /^(photos|small|fixed|rows|bigpairs|bigmiddle|sparse)$/;

srand(20261213);
# One pool of pseudo-random bytes; each file takes slices of it, stamped with
# the file's number and the slice's number so that no two files or slices are
# equal.
my $POOL_SIZE = 1 << 22;
my $pool = pack('L*', map { int(rand(4294967296)) } 1 .. $POOL_SIZE / 4);

sub write_file {
    my ($path, $id, $size) = @_;
    open(my $fh, '>:raw', $path) or die "cannot create $path: $!\n";
    my $chunk = 65536;
    my $n = 0;
    for (my $done = 0; $done < $size; $done += $chunk, $n++) {
        my $len = $size - $done < $chunk ? $size - $done : $chunk;
        my $off = ($id * 7919 + $n * 104729) % ($POOL_SIZE - $chunk);
        my $data = substr($pool, $off, $len);
        my $stamp = pack('NN', $id, $n);
        substr($data, 0, $len < 8 ? $len : 8) = substr($stamp, 0, $len < 8 ? $len : 8);
        print $fh $data or die "cannot write $path: $!\n";
    }
    close($fh) or die "cannot write $path: $!\n";
}

sub check_room {
    my ($bytes, $files) = @_;
    make_path($dir);
    my $df = `df -Pk "$dir" | tail -1`;
    my @f = split(' ', $df);
    my $avail = $f[3] * 1024;
    # Every file takes whole 4 KiB blocks.
    my $need = $bytes + $files * 4096 + (2 << 30);
    die sprintf("not enough room in %s: %.1f GB needed, %.1f GB free\n", $dir, $need / 1e9, $avail / 1e9)
        if $avail < $need;
}

my ($files, $bytes) = (0, 0);

if ($kind eq 'photos') {
    my @sizes = map { 500_000 + int(rand(7_500_001)) } 1 .. 2000;
    my $total = 0;
    $total += $_ for @sizes;
    my @copies = map { int(rand(2000)) } 1 .. 1000;
    $total += $sizes[$_] for @copies;
    check_room($total, 3000);
    my @paths;
    for my $i (0 .. $#sizes) {
        my $folder = sprintf("%s/%d/%02d", $dir, 2015 + int(rand(10)), 1 + int(rand(12)));
        make_path($folder);
        my $path = sprintf("%s/IMG_%05d.jpg", $folder, $i);
        write_file($path, $i, $sizes[$i]);
        push @paths, $path;
        $files++;
        $bytes += $sizes[$i];
    }
    my $c = 0;
    for my $src (@copies) {
        my $folder = sprintf("%s/backup/%03d", $dir, int($c / 50));
        make_path($folder);
        copy($paths[$src], sprintf("%s/copy_%05d.jpg", $folder, $c)) or die "copy failed: $!\n";
        $files++;
        $bytes += $sizes[$src];
        $c++;
    }
}
elsif ($kind eq 'small') {
    # The tree: each folder hangs below a recent one (deep chains) or a random
    # one (breadth), never deeper than 24 levels.
    my @dirs = ('');
    my @depth = (0);
    for my $j (1 .. 5999) {
        my $p = rand() < 0.7 ? $j - 1 - int(rand($j < 8 ? $j : 8)) : int(rand($j));
        $p = int(rand($j < 50 ? $j : 50)) if $depth[$p] >= 24;
        push @dirs, "$dirs[$p]/d$j";
        push @depth, $depth[$p] + 1;
    }
    my @sizes = map { int(exp(rand(log(32768)))) } 1 .. 240_000;
    my @copies = map { int(rand(240_000)) } 1 .. 60_000;
    my $total = 0;
    $total += $_ for @sizes;
    $total += $sizes[$_] for @copies;
    check_room($total, 300_000);
    make_path(map { "$dir$_" } @dirs);
    my @paths;
    for my $i (0 .. $#sizes) {
        my $path = sprintf("%s%s/f%06d.dat", $dir, $dirs[int(rand(@dirs))], $i);
        write_file($path, $i, $sizes[$i]);
        push @paths, $path;
        $files++;
        $bytes += $sizes[$i];
    }
    my $c = 0;
    for my $src (@copies) {
        my $path = sprintf("%s%s/c%06d.dat", $dir, $dirs[int(rand(@dirs))], $c++);
        copy($paths[$src], $path) or die "copy failed: $!\n";
        $files++;
        $bytes += $sizes[$src];
    }
}
elsif ($kind eq 'rows') {
    my @sizes = map { 100 + int(rand(3997)) } 1 .. 75_000;
    my $total = 0;
    $total += 2 * $_ for @sizes;
    check_room($total, 150_000);
    for my $i (0 .. $#sizes) {
        my $folder = sprintf("%s/a%03d", $dir, $i % 150);
        my $twin = sprintf("%s/b%03d", $dir, $i % 150);
        make_path($folder, $twin) if $i < 150;
        my $path = sprintf("%s/r%06d.txt", $folder, $i);
        write_file($path, $i, $sizes[$i]);
        copy($path, sprintf("%s/r%06d.txt", $twin, $i)) or die "copy failed: $!\n";
        $files += 2;
        $bytes += 2 * $sizes[$i];
    }
}
elsif ($kind eq 'bigpairs') {
    my $size = 200_000_000;
    check_room(20 * $size, 20);
    make_path("$dir/a", "$dir/b");
    for my $i (0 .. 9) {
        my $path = sprintf("%s/a/big_%02d.bin", $dir, $i);
        write_file($path, $i, $size);
        copy($path, sprintf("%s/b/big_%02d.bin", $dir, $i)) or die "copy failed: $!\n";
        $files += 2;
        $bytes += 2 * $size;
    }
}
elsif ($kind eq 'bigmiddle') {
    my $size = 200_000_000;
    check_room(10 * $size, 10);
    make_path($dir);
    my $first = "$dir/middle_00.bin";
    write_file($first, 0, $size);
    for my $i (0 .. 9) {
        my $path = sprintf("%s/middle_%02d.bin", $dir, $i);
        copy($first, $path) or die "copy failed: $!\n" if $i > 0;
        open(my $fh, '+<:raw', $path) or die "cannot open $path: $!\n";
        seek($fh, $size / 2, 0) or die "cannot seek in $path: $!\n";
        print $fh chr(65 + $i) or die "cannot write $path: $!\n";
        close($fh) or die "cannot write $path: $!\n";
        $files++;
        $bytes += $size;
    }
}
elsif ($kind eq 'sparse') {
    my $size = 64 << 20;
    check_room(20_000 * 4096, 20_000);
    for my $i (0 .. 19_999) {
        my $folder = sprintf("%s/s%03d", $dir, int($i / 200));
        make_path($folder) if $i % 200 == 0;
        my $path = sprintf("%s/sparse_%05d.bin", $folder, $i);
        open(my $fh, '>:raw', $path) or die "cannot create $path: $!\n";
        my $block = substr($pool, ($i * 7919) % ($POOL_SIZE - 4096), 4096);
        substr($block, 0, 8) = pack('NN', $i, 0);
        print $fh $block or die "cannot write $path: $!\n";
        truncate($fh, $size) or die "cannot extend $path: $!\n";
        close($fh) or die "cannot write $path: $!\n";
        $files++;
        $bytes += $size;
    }
}
else {
    check_room(400 * 4194304, 400);
    make_path($dir);
    for my $i (0 .. 399) {
        write_file(sprintf("%s/block_%03d.bin", $dir, $i), $i, 4194304);
        $files++;
        $bytes += 4194304;
    }
}

printf("%s: %d files, %.1f MB\n", $kind, $files, $bytes / 1e6);
