// Where a report goes: checked before a run starts, so that a long run does
// not end in an error about where to put its results, and so that a report
// never replaces what it did not create.
#pragma once

#include <string>

#include "error.h"

namespace posixrt {

// The file a report at path really lands in: path itself, or, when path is a
// symbolic link (to any depth), the file the link leads to, which may not
// exist yet. The link stays a link; its target is what gets replaced. Error:
// "PATH: why" (a loop of links, an unreadable link).
Expected<std::string> resolve_destination(const std::string& path);

// Whether a report may go to path. A report file replaces a regular file or
// creates an absent one, in a directory that exists; a device, a FIFO, a
// socket or a directory is refused (a report is replaced whole, never written
// into something else: /dev/stdout would mix it with the console). A
// directory of files (is_directory) must be one or not exist yet. Error:
// "posixrt COMMAND: OPTION PATH: why".
Status check_destination(const std::string& command, const std::string& option,
                         const std::string& path, bool is_directory = false);

// Something that names one file whatever the spelling: the device and inode
// of an existing file, else its absolute path with links resolved. Two paths
// with the same identity are the same file.
std::string file_identity(const std::string& path);

}  // namespace posixrt
