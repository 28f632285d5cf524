#!/usr/bin/env bash
# Fetches the master games the default book is made from: book_1.02.pgn from the original
# tarball of Debian's source package gnuchess-book, version pinned, checksum checked.
#
# Debian source downloads need deb-src entries; they are derived here from the machine's own
# apt sources (same URIs, suites and components) in a temporary apt configuration, so the
# system's apt setup is left untouched. Runs as root (apt-get update writes its lists).
#
# Usage: fetch_source.sh OUTPUT_DIR   (book_1.02.pgn and the Debian copyright file land there)
set -euo pipefail

PACKAGE=gnuchess-book
VERSION=1.02-2.1
TARBALL=gnuchess-book_1.02.orig.tar.gz
TARBALL_SHA256=d673ffa6986a3beca27cc23ef126ea0a73f1098762e3ccd00f791c096f2bfb48

out_dir=${1:?usage: fetch_source.sh OUTPUT_DIR}
mkdir -p "$out_dir"
out_dir=$(cd "$out_dir" && pwd)

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"  # apt's download user reads below here and writes into download/
mkdir -p "$work/sources.list.d" "$work/lists/partial" "$work/cache/archives/partial" "$work/download"
chmod 777 "$work/download"

# deb and deb-src entries from the enabled one-line lists and deb822 files of the machine
# (the binary package is fetched too: it carries the licence statement).
{
    for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$list" ] || continue
        sed -n 's/^[[:space:]]*deb[[:space:]]\+\(.*\)/deb \1\ndeb-src \1/p' "$list"
    done
} >"$work/sources.list"
for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] || continue
    sed 's/^Types:.*/Types: deb deb-src/' "$sources" >"$work/sources.list.d/$(basename "$sources")"
done

apt_options=(
    -o "Dir::Etc::SourceList=$work/sources.list"
    -o "Dir::Etc::SourceParts=$work/sources.list.d"
    -o "Dir::State::Lists=$work/lists"
    -o "Dir::Cache=$work/cache"
)
apt-get "${apt_options[@]}" update >&2
# Only the original tarball is needed; a mirror that lacks the packaging tarball makes
# apt-get report a failure after the tarball has arrived, so success is judged by the checksum.
(cd "$work/download" && apt-get "${apt_options[@]}" source --download-only "$PACKAGE=$VERSION" >&2) ||
    echo "apt-get source reported a failure; checking what arrived" >&2

tarball="$work/download/$TARBALL"
actual=$(sha256sum "$tarball" | cut -d' ' -f1)
if [ "$actual" != "$TARBALL_SHA256" ]; then
    echo "checksum mismatch for $TARBALL: $actual" >&2
    exit 1
fi

mkdir -p "$work/unpacked"
tar -xzf "$tarball" -C "$work/unpacked"
pgn=$(find "$work/unpacked" -name 'book_1.02.pgn' | head -n 1)
[ -n "$pgn" ] || { echo "book_1.02.pgn not found in $TARBALL" >&2; exit 1; }
cp "$pgn" "$out_dir/book_1.02.pgn"

# The licence statement travels with the games: Debian's copyright file of the package.
(cd "$work/download" && apt-get "${apt_options[@]}" download "$PACKAGE=$VERSION" >&2)
dpkg-deb --fsys-tarfile "$work/download/${PACKAGE}_${VERSION}_all.deb" |
    tar -xO "./usr/share/doc/$PACKAGE/copyright" >"$out_dir/copyright"
echo "$out_dir/book_1.02.pgn"
