// What this runner is: the project's version and the commit it was built
// from ("unknown" outside a git checkout; "-modified" when the checkout had
// uncommitted changes).
#pragma once

namespace posixrt {

extern const char* const kVersion;
extern const char* const kCommit;

}  // namespace posixrt
