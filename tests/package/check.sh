#!/usr/bin/env bash
# Checks the Debian package as a user would meet it: builds it, unpacks it into a temporary
# root, and starts the unpacked program offscreen as an unprivileged user with a fresh home.
# It must reach its main window with its own copy of the store under that user's data
# folder, and write nothing under the unpacked prefix. Before that the package must be one
# Debian would take: lintian and the AppStream validator find no error and no warning, the
# dependencies cover every library the binaries link with the versions they need, and the
# binaries are hardened. Needs root (to switch user).
set -euo pipefail
cd "$(dirname "$0")/../.."

fail() {
    echo "package check FAILED: $*" >&2
    exit 1
}

deb=$(bash scripts/package.sh | tail -n1)
[ -f "$deb" ] || fail "no package was built"
echo "package: $deb"

work=$(mktemp -d /tmp/nurelle-package-check.XXXXXX)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
root="$work/root"
home="$work/home"
dpkg-deb -x "$deb" "$root"
prefix="$root/usr"
for f in bin/nurelle share/nurelle/yfdb.dbz share/nurelle/tzbg.rav share/applications/nurelle.desktop \
    share/icons/hicolor/scalable/apps/nurelle.svg share/icons/hicolor/48x48/apps/nurelle.png \
    share/metainfo/org.nurelle.nurelle.metainfo.xml share/doc/nurelle/copyright share/doc/nurelle/changelog.gz \
    share/man/man1/nurelle.1.gz share/man/zh_CN/man1/nurelle.1.gz; do
    [ -e "$prefix/$f" ] || fail "the package lacks $f"
done
ls "$prefix/share/nurelle/sp/"*.jpg > /dev/null 2>&1 || fail "the package lacks the recipe pictures"
grep -q '^Name\[zh_CN\]=Nurelle 孕产膳食营养分析$' "$prefix/share/applications/nurelle.desktop" ||
    fail "the menu entry lacks its Chinese name"
desktop-file-validate "$prefix/share/applications/nurelle.desktop" || fail "the menu entry is not valid"

# lintian at its default level: no error, no warning; and none of its hardening tags, some
# of which are only informational.
lintian --info --fail-on error,warning "$deb" > "$work/lintian.log" 2>&1 ||
    { cat "$work/lintian.log"; fail "lintian found errors or warnings"; }
cat "$work/lintian.log"
! grep -q ' hardening-' "$work/lintian.log" || fail "lintian finds the binaries not hardened"
# The AppStream data as software centres read it (offline: the screenshots' addresses are
# not fetched). The validator exits 0 on warnings, so its report is read too.
appstreamcli validate --no-net "$prefix/share/metainfo/org.nurelle.nurelle.metainfo.xml" > "$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log"; fail "the AppStream data is not valid"; }
cat "$work/appstream.log"
! grep -q '^[EW]:' "$work/appstream.log" || fail "the AppStream validator has errors or warnings"
grep -q '<summary xml:lang="zh-CN">' "$prefix/share/metainfo/org.nurelle.nurelle.metainfo.xml" ||
    fail "the AppStream data lacks the Chinese summary"
grep -q '<screenshot' "$prefix/share/metainfo/org.nurelle.nurelle.metainfo.xml" || fail "the AppStream data has no screenshots"

# Dependencies: each library a binary links comes from a package the package depends on,
# glibc and libstdc++ with at least the versions of the symbols the binaries take from them.
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
has_dependency() { # package [minimum version]
    local entry
    entry=$(tr ',|' '\n\n' <<< "$depends" | sed 's/^ *//' | awk -v p="$1" '$1 == p && !n++')
    [ -n "$entry" ] || return 1
    [ $# -lt 2 ] && return 0
    local version
    version=$(sed -n 's/.*(>= *\([^)]*\)).*/\1/p' <<< "$entry")
    [ -n "$version" ] && dpkg --compare-versions "$version" ge "$2"
}
elves=$(find "$prefix" -type f -exec sh -c 'head -c4 "$1" | grep -q "ELF"' _ {} \; -print)
[ -n "$elves" ] || fail "no binaries found in the package"
highest() { sort -V | tail -n1; }
for elf in $elves; do
    for soname in $(readelf -dW "$elf" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        # (awk reads to the end: a reader that stops early would break the pipe)
        path=$(ldconfig -p | awk -v s="$soname" '$1 == s && /x86-64/ && !n++ {print $NF}')
        [ -n "$path" ] || fail "${elf#"$root"} links $soname, which is not installed"
        owner=$( (dpkg -S "$path" || dpkg -S "$(readlink -f "$path")" || dpkg -S "/usr$path") 2> /dev/null |
            awk -F: 'NR == 1 {print $1}')
        [ -n "$owner" ] || fail "no installed package holds $soname, which ${elf#"$root"} links"
        has_dependency "$owner" || fail "${elf#"$root"} links $soname of $owner, which the package does not depend on"
    done
done
glibc=$(for elf in $elves; do readelf -VW "$elf"; done | grep -o 'GLIBC_[0-9.]*' | sed 's/GLIBC_//' | highest)
has_dependency libc6 "$glibc" || fail "the package needs libc6 (>= $glibc)"
glibcxx=$(for elf in $elves; do readelf -VW "$elf"; done | grep -o 'GLIBCXX_[0-9.]*' | sed 's/GLIBCXX_//' | highest)
[ -z "$glibcxx" ] || has_dependency libstdc++6 || fail "the package does not depend on libstdc++6"
[ -z "$glibcxx" ] || grep -Eq 'libstdc\+\+6 \(>=' <<< "$depends" || fail "libstdc++6 is not versioned"
# The store cannot open without SQLCipher, however the program reaches it.
has_dependency libsqlcipher0 || fail "the package does not depend on libsqlcipher0"
# Every text of the interface is Chinese: a CJK font comes with the program.
has_dependency fonts-noto-cjk || fail "the package does not depend on the CJK font"

# Hardening, as lintian also checks it: position-independent executables, read-only
# relocations bound at start (full RELRO and BIND_NOW).
for elf in $elves; do
    name=${elf#"$root"}
    if [ -x "$elf" ]; then
        readelf -hW "$elf" | grep -q 'Type: *DYN' || fail "$name is not position-independent"
        readelf -dW "$elf" | grep -q 'FLAGS_1.*PIE' || fail "$name is not a PIE"
    fi
    readelf -lW "$elf" | grep -q GNU_RELRO || fail "$name has no RELRO"
    readelf -dW "$elf" | grep -Eq '\(FLAGS\).*BIND_NOW|FLAGS_1.*NOW' || fail "$name is not bound at start (BIND_NOW)"
done

# The unpacked tree as the package leaves it: owned by root, read-only for everyone else.
chown -R root:root "$root"
chmod -R go-w "$root"
before=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)

mkdir -p "$home"
chown nobody:nogroup "$home"
as_user() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env -i HOME="$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen LANG=C.UTF-8 "$@"
}

as_user "$prefix/bin/nurelle" --version | grep -q "版本" || fail "--version does not print the version"
# The man pages, English and Chinese, describe every option the program's help lists.
options=$(as_user "$prefix/bin/nurelle" --help | grep -o -- '--[a-z][a-z-]*' | sort -u)
[ -n "$options" ] || fail "--help lists no options"
for page in man/man1/nurelle.1.gz man/zh_CN/man1/nurelle.1.gz; do
    text=$(zcat "$prefix/share/$page" | sed 's/\\-/-/g')
    for option in $options; do
        grep -q -- "$option" <<< "$text" || fail "$page does not describe $option"
    done
done

set +e
as_user timeout 60 "$prefix/bin/nurelle" --quit-when-shown > "$work/run.log" 2>&1
code=$?
set -e
cat "$work/run.log"
[ "$code" -eq 0 ] || fail "the program did not reach its main window (exit code $code)"

data="$home/.local/share/nurelle"
[ -f "$data/yfdb.dbz" ] || fail "no store was copied to $data"
# The first start puts the copy under a key of this installation's own, kept in the settings
# file: the copy is no longer the delivered bytes, and only the user can read either.
! cmp -s "$data/yfdb.dbz" "$prefix/share/nurelle/yfdb.dbz" || fail "the copied store is still under the delivered key"
[ "$(stat -c %U "$data/yfdb.dbz")" = nobody ] || fail "the copied store is not the user's"
[ -d "$home/.config/nurelle" ] || fail "no settings folder under $home/.config"
settings="$home/.config/nurelle/nurelle.ini"
[ -f "$settings" ] || fail "no settings file holds the installation's key ($settings)"
grep -q '^StorePassword=.' "$settings" || fail "the settings file holds no key"
for f in "$data" "$home/.config/nurelle"; do
    [ "$(stat -c %a "$f")" = 700 ] || fail "$f is not private to the user ($(stat -c %a "$f"))"
done
for f in "$data/yfdb.dbz" "$settings"; do
    [ "$(stat -c %a "$f")" = 600 ] || fail "$f is not private to the user ($(stat -c %a "$f"))"
done
# The start-up backup reads the store through its key: a backup shows the copy opened.
ls "$data/backup/"* > /dev/null 2>&1 || fail "the store was not opened (no start-up backup in $data/backup)"

after=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the program wrote under the unpacked prefix: $(diff <(echo "$before") <(echo "$after"))"

echo "package check passed: $(basename "$deb")"
