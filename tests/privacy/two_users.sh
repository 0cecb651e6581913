#!/bin/sh
# The first user's program writes its folders and files; a second user may list nothing
# and read nothing of them. Needs root to be two users; run as another user, it reports
# itself skipped (77).
# $1: setpriv, $2: the test program
setpriv=$1
program=$2
[ "$(id -u)" -eq 0 ] || exit 77
first="--reuid=65534 --regid=65534 --clear-groups"
second="--reuid=65533 --regid=65533 --clear-groups"
$setpriv $first test -x "$program" || { echo "skipped: user nobody cannot reach the test program"; exit 77; }
top=$(mktemp -d /tmp/nurelle-two-users.XXXXXX) || exit 1
trap 'rm -rf "$top"' EXIT
# The session's folder itself is open to be passed through, as a home folder often is.
chmod 0711 "$top"
chown 65534:65534 "$top"
NURELLE_LEAVE_FILES="$top/first" $setpriv $first "$program" everythingWrittenIsPrivate || exit 1
# The program's folders; "share" beside them stands for the installed files, open to all.
mine="$top/first/data $top/first/config"
entries=$(find $mine | wc -l)
[ "$entries" -gt 10 ] || { echo "the first user wrote only $entries entries"; exit 1; }
status=0
for entry in $(find $mine); do
    if [ -d "$entry" ]; then
        $setpriv $second ls "$entry" >/dev/null 2>&1 && { echo "another user can list $entry"; status=1; }
    else
        $setpriv $second cat "$entry" >/dev/null 2>&1 && { echo "another user can read $entry"; status=1; }
    fi
done
# Not even the names: the folders cannot be passed through.
$setpriv $second ls "$top/first/data/nurelle" >/dev/null 2>&1 && { echo "another user can list the data folder"; status=1; }
$setpriv $second test -e "$top/first/data/nurelle/yfdb.dbz" && { echo "another user can see the store"; status=1; }
[ $status -eq 0 ] && echo "another user can list or read none of $entries entries"
exit $status
