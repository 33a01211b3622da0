// The initramfs of one run: the tree's image with the run's own archive
// appended (the kernel unpacks both, the later over the earlier).
#pragma once

#include <string>
#include <vector>

#include "error.h"
#include "newc.h"

namespace posixrt {

// What init reads: run.d/args (the nonce, the runner's working directory
// and its arguments as a shell line), and files, each after the
// directories above it.
std::string run_archive(const std::vector<std::string>& argv, const std::string& cwd,
                        const std::vector<NewcEntry>& files, const std::string& nonce);

// Writes image and then archive to path.
Status write_initrd(const std::string& path, const std::string& image, const std::string& archive);

// The shell words that stand for argv, each quoted.
std::string shell_words(const std::vector<std::string>& argv);

// A word nobody can guess, for the console frame of one run.
std::string make_nonce();

}  // namespace posixrt
