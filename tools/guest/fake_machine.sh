#!/bin/sh
# Stands in for the emulator in the guest launcher's tests: takes the same
# arguments, unpacks the run's archive from -initrd (the tests' image is
# empty, so the archive is all of it), and behaves as MODE says.
# usage: fake_machine.sh MODE PIDFILE [EMULATOR ARGUMENTS...]
mode=$1 pidfile=$2
shift 2
initrd=
while [ $# -gt 0 ]; do
    [ "$1" = -initrd ] && initrd=$2
    shift
done
echo $$ >"$pidfile"
# A descendant too, which must not outlive the machine either.
sleep 1000 &
echo $! >>"$pidfile"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && cpio -id --quiet <"$initrd")
. "$work/run.d/args"

echo "Booting Linux on physical CPU 0x0"
case "$mode" in
    panic)
        echo "Kernel panic - not syncing: Attempted to kill init! exitcode=0x00000100"
        echo "reboot: Restarting system"
        exit 0 ;;
    silent) exec sleep 1000 ;;
    crash) echo "qemu: fatal: Trying to execute code outside RAM" >&2; exit 1 ;;
esac

echo "@@posixrt $nonce started 1.00"
[ "$mode" = hang ] && exec sleep 1000
echo "FAIL some/1-1: exit status 1"
echo "@@posixrt $nonce ran 2.00"

mkdir "$work/out" "$work/out/logs"
printf '%s\n' "$@" >"$work/out/argv"
echo "$cwd" >"$work/out/cwd"
cp "$work/${cwd#/}/input/baseline" "$work/out/baseline" 2>/dev/null
echo "hello from the guest" >"$work/out/stdout"
echo "test log" >"$work/out/logs/a.log"
echo 3 >"$work/out/status"
(cd "$work/out" && find . -mindepth 1 | cpio -o -H newc --quiet) | gzip -c >"$work/frame.gz"
echo "@@posixrt $nonce begin $(wc -c <"$work/frame.gz")"
if [ "$mode" = damaged ]; then
    base64 "$work/frame.gz" | sed '2s/^..../AAAA/'
else
    base64 "$work/frame.gz"
fi
[ "$mode" = cut ] && exit 0
echo "@@posixrt $nonce end"
[ "$mode" = linger ] && exec sleep 1000
echo "reboot: Power down"
