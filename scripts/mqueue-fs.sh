#!/bin/sh
# Mounts the message-queue file system where the runner and the checks look
# for queues that a test left behind. Without root it is left as it is.
set -eu
if grep -q ' /dev/mqueue mqueue ' /proc/mounts; then
    exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "mqueue-fs.sh: /dev/mqueue is not mounted; leaks of message queues will not be detected" >&2
    exit 0
fi
mkdir -p /dev/mqueue
mount -t mqueue none /dev/mqueue
