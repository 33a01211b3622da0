# A booted target's guest: the kernel, fetched as a Debian package and
# unpacked here (never installed), and an initramfs made from this tree as
# `cmake --install` lays it out, with a static busybox, the programs' loader
# and tools/guest/init. posixrt-guest.txt tells the runner how to boot it;
# `posixrt run` then runs the suite inside the guest.
#
# The kernel package is the row's kernel column (name:arch); the machine is
# qemu's generic one for the row's processor, with two CPUs (the boards run
# SMP kernels) and room for the image, the programs and the tmpfs files.
set(POSIXRT_KERNEL ${posixrt_row_kernel})
set(POSIXRT_MACHINE "qemu-system-${posixrt_row_arch} -M virt -m 512 -smp 2" CACHE STRING
  "The emulator and machine options that boot the kernel")
set(POSIXRT_GUEST_CONSOLE ttyAMA0 CACHE STRING "Serial console of the booted machine")
set(guest_dir ${CMAKE_BINARY_DIR}/guest)
set(guest_source ${PROJECT_SOURCE_DIR}/tools/guest)
string(REGEX MATCH ":.*$" guest_arch "${POSIXRT_KERNEL}")

add_custom_command(OUTPUT ${guest_dir}/vmlinuz ${guest_dir}/busybox ${guest_dir}/release
  COMMAND sh ${guest_source}/fetch.sh ${guest_dir} ${POSIXRT_KERNEL} busybox-static${guest_arch}
  DEPENDS ${guest_source}/fetch.sh
  COMMENT "Fetching ${POSIXRT_KERNEL} and busybox-static${guest_arch}"
  VERBATIM)

# Looked at on every build (so is the static runner it carries): the script
# leaves an image that is newer than everything in it.
get_property(guest_programs GLOBAL PROPERTY posixrt_suite_targets)
add_custom_target(guest_image ALL
  COMMAND sh ${guest_source}/make-image.sh ${CMAKE_COMMAND} ${CMAKE_BINARY_DIR}
    ${guest_dir}/busybox ${guest_source}/init ${guest_dir}/initramfs.gz
  DEPENDS ${guest_dir}/busybox ${guest_dir}/vmlinuz
  BYPRODUCTS ${guest_dir}/initramfs.gz
  COMMENT "Making the guest's initramfs"
  VERBATIM)
add_dependencies(guest_image ${guest_programs} posixrt_static_runner)

# panic=-1: a kernel that panics reboots at once, and -no-reboot ends the
# emulator, so the runner reports it instead of waiting. The crypto self-tests
# and AppArmor's start-up take about two of the boot's seconds under
# emulation and nothing the suite looks at depends on them.
set(guest_append "console=${POSIXRT_GUEST_CONSOLE} rdinit=/init quiet panic=-1 cryptomgr.notests apparmor=0")
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/posixrt-guest.txt CONTENT
  "machine ${POSIXRT_MACHINE}\nkernel ${guest_dir}/vmlinuz\nimage ${guest_dir}/initramfs.gz\nappend ${guest_append}\n")
