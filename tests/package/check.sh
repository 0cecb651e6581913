#!/usr/bin/env bash
# Checks the Debian package as a user would meet it: builds it, unpacks it into a temporary
# root, and starts the unpacked program offscreen as an unprivileged user with a fresh home.
# It must reach its main window with its own copy of the store under that user's data
# folder, and write nothing under the unpacked prefix. Needs root (to switch user).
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
    share/icons/hicolor/scalable/apps/nurelle.svg share/icons/hicolor/48x48/apps/nurelle.png; do
    [ -e "$prefix/$f" ] || fail "the package lacks $f"
done
ls "$prefix/share/nurelle/sp/"*.jpg > /dev/null 2>&1 || fail "the package lacks the recipe pictures"
grep -q '^Name\[zh_CN\]=Nurelle 孕产膳食营养分析$' "$prefix/share/applications/nurelle.desktop" ||
    fail "the menu entry lacks its Chinese name"
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/nurelle.desktop" || fail "the menu entry is not valid"
fi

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

set +e
as_user timeout 60 "$prefix/bin/nurelle" --quit-when-shown > "$work/run.log" 2>&1
code=$?
set -e
cat "$work/run.log"
[ "$code" -eq 0 ] || fail "the program did not reach its main window (exit code $code)"

data="$home/.local/share/nurelle"
[ -f "$data/yfdb.dbz" ] || fail "no store was copied to $data"
cmp -s "$data/yfdb.dbz" "$prefix/share/nurelle/yfdb.dbz" || fail "the copied store differs from the delivered one"
[ "$(stat -c %U "$data/yfdb.dbz")" = nobody ] || fail "the copied store is not the user's"
[ -d "$home/.config/nurelle" ] || fail "no settings folder under $home/.config"
# The start-up backup reads the store through its key: a backup shows the copy opened.
ls "$data/backup/"* > /dev/null 2>&1 || fail "the store was not opened (no start-up backup in $data/backup)"

after=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the program wrote under the unpacked prefix: $(diff <(echo "$before") <(echo "$after"))"

echo "package check passed: $(basename "$deb")"
